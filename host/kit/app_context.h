#pragma once
// What the host's screens share, handed to each screen at creation: the program
// folder, the settings, the contest state, the dialogs, the bank, the
// broadcaster, the screen stack and the screens by identifier. Owned by the shell; no globals.
#include "host/config/program_folder.h"
#include "host/config/settings.h"
#include "host/kit/contest_state.h"
#include "host/kit/screen_id.h"

class Bank;
class Broadcaster;
class Dialogs;
class ScreenStack;
class SoundClips;
class Volume;
class PlayerFactory;
class BuzzRouter;
class MessageLog;
class StationRegistry;
class BuzzGate;
class ShowModel;
class ShowEngine;

struct AppContext {
    ProgramFolder folder;
    Settings settings;
    ContestState state;
    Dialogs *dialogs = nullptr;
    Bank *bank = nullptr;
    bool bankOpen = false;
    Broadcaster *broadcaster = nullptr;
    ScreenStack *stack = nullptr;
    ScreenDirectory screens;
    SoundClips *clips = nullptr;
    Volume *volume = nullptr;
    PlayerFactory *players = nullptr;
    BuzzRouter *buzzRouter = nullptr;
    // The show model's shared parts (design: one model, three views): every
    // notice and error of the show, who holds each station, the buzz gate.
    MessageLog *messages = nullptr;
    StationRegistry *stations = nullptr;
    BuzzGate *gate = nullptr;
    // The show model: what the stage shows and the console and phones follow;
    // the stage's screens publish into it and run the commands it relays.
    ShowModel *show = nullptr;
    // The show engine: owns the scores (and fenshu.ini) and feeds the model.
    ShowEngine *engine = nullptr;

    explicit AppContext(const QString &root = {}) : folder(root), settings(folder.configIni()) {}
    void setRoot(const QString &root)
    {
        folder.setRoot(root);
        settings.setPath(folder.configIni());
    }
};
