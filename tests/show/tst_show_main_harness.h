#pragma once
// A running host program over a throw-away program folder, with scripted
// dialogs, recording players and a recording broadcaster, for driving the
// control screen and the round screen with key events.
#include "tests/support/recording_players.h"
#include "tests/support/recording_broadcaster.h"
#include "tests/support/scripted_dialogs.h"
#include "host/shell/program.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/screen.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/control_screen.h"
#include "tests/support/fixture.h"
#include "tests/support/round_screen_ui.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>
#include <memory>

struct ShowHarness {
    ProgramFolderFixture fx;
    ScriptedDialogs dialogs;
    RecordingBroadcaster broadcaster;
    RecordingPlayerFactory players;
    std::unique_ptr<HostProgram> program;

    // The demo program folder with some settings replaced (section, key,
    // value); scores replaces fenshu.ini; config replaces config.ini first.
    explicit ShowHarness(const QList<std::tuple<QString, QString, QString>> &settings = {}, const QString &scores = {},
                         const QString &config = {})
    {
        fx.copyDefaultFolder();
        if (!config.isNull())
            fx.writeGbk("config/config.ini", config);
        IniFile ini(fx.path("config/config.ini"));
        for (const auto &[section, key, value] : settings)
            ini.write(section, key, value);
        if (!scores.isNull())
            fx.writeGbk("config/fenshu.ini", scores);
        program = std::make_unique<HostProgram>(fx.root(), &dialogs);
        program->setNetworkPort(0);
        ctx().players = &players;
        program->start();
        ctx().broadcaster = &broadcaster;
        // Notices of the program start (e.g. a busy network port while other
        // test programs run) are not what these tests look at.
        dialogs.infos.clear();
        dialogs.errors.clear();
    }
    AppContext &ctx() { return program->context(); }
    ScreenStack *stack() { return ctx().stack; }
    ControlScreen *control() { return qobject_cast<ControlScreen *>(program->screen("Tshow_main")); }
    RoundScreen *round() { return qobject_cast<RoundScreen *>(program->screen("Tfrm_grbdt")); }
    // The round screen's widgets, players and desks by their object names.
    RoundScreenUi ui() { return RoundScreenUi(round()); }
    Screen *top() { return stack()->top(); }
    bool openControl() { return stack()->push(control()); }
    // Shows the round screen for round r over the control screen.
    bool enterRound(int r)
    {
        if (!stack()->contains(control()))
            openControl();
        ctx().state.current_round = r;
        return stack()->push(round());
    }
    void key(QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, Qt::Key(k), m); }
    // A small real picture under a program-folder path (any extension).
    void picture(const QString &rel)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::green);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        fx.writeBytes(rel, bytes);
    }
};
