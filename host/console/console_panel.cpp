/*
 * Builds the console panel: the bar section across the top, then a grid of sections below it, each
 * built on the same show model. The body layout is added with stretch 1, so the bar keeps its
 * natural height and the grid takes all the height that is left.
 */
#include "host/console/console_panel.h"

#include "common/ui/looks.h"
#include "host/console/all_answer_section.h"
#include "host/console/bar_section.h"
#include "host/console/buzz_section.h"
#include "host/console/message_section.h"
#include "host/console/question_section.h"
#include "host/console/station_section.h"

#include <QGridLayout>
#include <QVBoxLayout>

ConsolePanel::ConsolePanel(ShowModel &model, Volume *volume, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConsolePanel"));
    // Without this attribute a plain QWidget does not paint the style sheet's background.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(looks::sheet(Look::ConsolePanel));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    root->addWidget(new BarSection(model, volume, this));

    // Question | buzz | stations down the whole height; messages, then every
    // team's answers, under the first two.
    auto *body = new QGridLayout;
    body->setSpacing(6);
    body->addWidget(new QuestionSection(model, this), 0, 0);
    body->addWidget(new BuzzSection(model, this), 0, 1);
    // Spans rows 0 to 2 of column 2, so the stations run beside the question, messages and
    // answers.
    body->addWidget(new StationSection(model, this), 0, 2, 3, 1);
    body->addWidget(new MessageSection(model, this), 1, 0, 1, 2);
    // Columns share extra width 5:4:5.
    body->setColumnStretch(0, 5);
    body->setColumnStretch(1, 4);
    body->setColumnStretch(2, 5);
    body->addWidget(new AllAnswerSection(model, this), 2, 0, 1, 2);
    // Row 2 gets no stretch factor, so extra height goes to rows 0 and 1 in a 3:2 ratio.
    body->setRowStretch(0, 3);
    body->setRowStretch(1, 2);
    root->addLayout(body, 1);
}
