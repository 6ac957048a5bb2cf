#pragma once
// Every show screen of the host has an identifier here, so opening a screen
// that does not exist fails to compile instead of doing nothing at run time.
// The object name is the screen's name for tests, --keys and look-ups.
//
// Adding a screen: add an enumerator before Count, its object name in
// screenObjectName(), and register the screen object with
// ScreenDirectory::add() in the program start (host/shell/program.cpp).
#include <QString>
#include <array>

enum class ScreenId {
    Launcher,        // LauncherScreen
    Control,         // ControlScreen: contest control
    Round,           // RoundScreen: every round is played on it
    BankMaintenance, // Tfrm_tmlr
    QuestionEditor,  // Tfrm_tmlrxt
    Leaderboard,     // Tfrm_paihangbang
    Settings,        // Tfrm_cssz
    RoundTitle,      // Tfrm_biaoti
    TeamDisplay,     // Tfrm_xsdw
    DeviceTest,      // Tfrm_debug
    Award,           // Tfrm_banjiangjm
    Countdown,       // Tfrm_djs
    Publicity,       // Tfrm_xuanchuan
    CountUp,         // Tfrm_zjs
    Lottery,         // Tfrm_cj
    QuestionImport,  // Tfrm_tmdaoru
    Rules,           // Tfrm_jinzhen
    Join,            // Tfrm_sjjr: phones join (手机加入)
    Count
};

constexpr const char *screenObjectName(ScreenId id)
{
    switch (id) {
    case ScreenId::Launcher: return "Tfrm_main";
    case ScreenId::Control: return "Tshow_main";
    case ScreenId::Round: return "Tfrm_grbdt";
    case ScreenId::BankMaintenance: return "Tfrm_tmlr";
    case ScreenId::QuestionEditor: return "Tfrm_tmlrxt";
    case ScreenId::Leaderboard: return "Tfrm_paihangbang";
    case ScreenId::Settings: return "Tfrm_cssz";
    case ScreenId::RoundTitle: return "Tfrm_biaoti";
    case ScreenId::TeamDisplay: return "Tfrm_xsdw";
    case ScreenId::DeviceTest: return "Tfrm_debug";
    case ScreenId::Award: return "Tfrm_banjiangjm";
    case ScreenId::Countdown: return "Tfrm_djs";
    case ScreenId::Publicity: return "Tfrm_xuanchuan";
    case ScreenId::CountUp: return "Tfrm_zjs";
    case ScreenId::Lottery: return "Tfrm_cj";
    case ScreenId::QuestionImport: return "Tfrm_tmdaoru";
    case ScreenId::Rules: return "Tfrm_jinzhen";
    case ScreenId::Join: return "Tfrm_sjjr";
    case ScreenId::Count: break;
    }
    return "";
}

class Screen;

// The screens of the running program by identifier. Filled by the program start
// (screens are created once); a screen opened before it is registered is null.
class ScreenDirectory {
public:
    void add(ScreenId id, Screen *screen) { m_screens[static_cast<size_t>(id)] = screen; }
    Screen *get(ScreenId id) const { return id == ScreenId::Count ? nullptr : m_screens[static_cast<size_t>(id)]; }
    template <class T> T *get(ScreenId id) const { return dynamic_cast<T *>(get(id)); }

private:
    std::array<Screen *, static_cast<size_t>(ScreenId::Count)> m_screens{};
};
