#pragma once
// The show's message list in the console panel.
#include "host/console/console_section.h"

class MessageList;

class MessageSection : public ConsoleSection {
    Q_OBJECT
public:
    explicit MessageSection(ShowModel &model, QWidget *parent = nullptr);

private:
    MessageList *m_list;
};
