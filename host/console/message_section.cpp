#include "host/console/message_section.h"

#include "host/console/message_list.h"
#include "host/show/show_model.h"

#include <QGroupBox>
#include <QVBoxLayout>

MessageSection::MessageSection(ShowModel &model, QWidget *parent) : ConsoleSection(model, parent)
{
    QGroupBox *box = frame(QStringLiteral("消息"));
    auto *v = new QVBoxLayout(box);
    m_list = new MessageList(box);
    v->addWidget(m_list);
    // The model names the log; a new one (a new show) is followed.
    follow([this] { m_list->setLog(this->model().messages()); }, &ShowModel::partsChanged);
}
