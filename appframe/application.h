// The application object, from which every program derives its own. It knows who is running and in which
// mode, and holds the map from command id to command.
#pragma once

#include "base/country.h"
#include "base/version.h"
#include "platform/gui/classes.h"

#include <map>
#include <string>

class knAction;
class knAppFrame;
class knCommand;
class knSemaphore;
class knTask;

namespace kn::composition {
struct ApplicationParts;
}

class knApplication : public CWinApp {
public:
    enum TypingModeType : int32_t { Insert = 0, Overtype = 1 };
    enum MacroStatusType : int32_t { NoMacro = 0, RecordingStep = 1, ChangingStep = 2, RunningMacro = 3 };
    // Numbered as in the country settings.
    enum CountryCodeType : int32_t { NoCountry = 0 };
    using CommandMap = std::map<unsigned short, knCommand*>;

    knApplication(const CString& name, const CString& abbreviation, const knVersion& version,
                  const knVersion& minDataVersion);

    // An application's own start-up reads:
    //
    //     if (!knApplication::InitInstance())
    //         return FALSE;
    //     if (!InBackground() && !InitForeground())
    //         return FALSE;
    //     NewCommonCommands();
    //     ... its own commands ...
    //     if (InBackground()) {
    //         ProcessMacro();
    //         return FALSE;
    //     }
    //     ... its frame and document templates ...
    //     if (ArgCount() > 1 && kn::FileExists(ArgValue()[1]))
    //         ProcessStandardObject(ArgValue()[1]);
    //     return TRUE;
    //
    // Every command must exist before a macro plays, or its steps find no task.
    //
    // Reads the command line, checks the installation and prepares everything that needs no window.
    BOOL InitInstance() override;
    // Starts the window layer, logs the operator in and makes sure a data folder is open.
    bool InitForeground();
    // The commands that every application offers, before its own.
    void NewCommonCommands();
    // Plays what the command line asked for: a macro, or the one step of a background process.
    void ProcessMacro();
    // A macro file is played, a print or text file printed.
    void ProcessStandardObject(const CString& path);

    // Warns once while background tasks run, unless chained, and asks the frame to close, which it refuses
    // while a task of this application runs.
    void Exit();
    // A fatal error, with its place in the source when a file is given.
    void Abort(const CString& message, const knTask* task = nullptr, const CString& file = {}, int line = 0);
    // Whether the task manager has asked this background process to stop; the caller then calls Terminate.
    short CheckTerminate();
    // Ends the process at once, as the user or the task manager asked.
    void Terminate();
    // The closing work, done once, and the deletion of every command that is still in the map. Answers the
    // exit code: 1 when start-up was refused.
    int ExitInstance() override;

    BOOL PreTranslateMessage(MSG* message) override;
    void WinHelp(DWORD data, UINT command) override;

    // Override these to refuse a change by answering false before it, or to reload what depends on it after.
    virtual bool NewDataFolder() { return true; }
    virtual bool OpenDataFolder(bool /*before*/) { return true; }
    virtual bool ChangeInterface(bool /*before*/) { return true; }
    virtual bool ChangeCustomDescriptions(bool /*before*/) { return true; }

    CString Name() const { return m_pszAppName; }
    void SetName(const CString& name) { m_pszAppName = name; }
    const CString& Abbr() const { return abbreviation_; }
    const knVersion& Version() const { return version_; }
    const knVersion& MinDataVersion() const { return minDataVersion_; }
    void SetMinDataVersion(const knVersion& version) { minDataVersion_ = version; }
    const CString& CopyrightDate() const { return copyrightDate_; }
    CountryCodeType CountryCode() const { return countryCode_; }
    const knCountryInfo& CountryInfo() const { return countryInfo_; }

    bool InBackground() const { return modes_.background; }
    bool TestMode() const { return modes_.test; }
    bool DebugMode() const { return modes_.debug; }
    bool Chained() const { return modes_.chained; }
    // Of a chained program; 0 when its command line gave none.
    DWORD ParentProcessID() const { return modes_.parentProcessId; }
    MacroStatusType MacroStatus() const;
    TypingModeType TypingMode() const { return typingMode_; }
    void SetTypingMode(TypingModeType mode) { typingMode_ = mode; }
    // Null until there is a frame.
    knAppFrame* MainWindow() const;

    short ArgCount() const { return argumentCount_; }
    char** ArgValue() const { return arguments_; }
    const CString& StationName() const { return stationName_; }
    bool NetworkActive() const { return networkActive_; }
    // Both are 0 before start-up, and until then the main thread counts as the primary one.
    DWORD ProcessID() const { return processId_; }
    DWORD MainThreadID() const { return mainThreadId_; }
    bool PrimaryThread() const;

    // Commands enter and leave the map by themselves. Id 0 is never entered; an equal id is replaced.
    void AddCommand(knCommand* command);
    void RemoveCommand(unsigned short id) { commands_.erase(id); }
    CommandMap::const_iterator BeginCommand() const { return commands_.begin(); }
    CommandMap::const_iterator EndCommand() const { return commands_.end(); }
    const CommandMap& Commands() const { return commands_; }
    knCommand* FindCommand(unsigned short id) const;
    knTask* FindTask(unsigned short id) const;
    knAction* FindAction(unsigned short id) const;
    bool ActiveTasks() const;

    static bool IsCommandId(UINT id);
    // Ids 1000 to 9999 go to the two below.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;
    // Invokes the action or starts the task; a disabled one beeps.
    void OnCommand(UINT id);
    void OnUpdateCommandUI(CCmdUI* item);

protected:
    // What the command line asked for.
    struct RunModes {
        bool test = false;
        bool debug = false;
        bool background = false;
        bool chained = false;
        DWORD parentProcessId = 0;
    };

    void SetRunModes(const RunModes& modes) { modes_ = modes; }
    void SetStationName(const CString& name) { stationName_ = name; }
    void SetNetworkActive(bool active) { networkActive_ = active; }

private:
    // The start-up and the closing work, which the composition does through kn::framework::CompositionHooks.
    friend struct kn::composition::ApplicationParts;
    BOOL StartUp();
    // What a program may have used although its start-up never finished.
    void CloseWhatWasUsed();

    void ProcessCommandLine();
    void GetProcessIDs();
    void TakeSemaphores();
    void GetNetworkInfo();
    void GetScreenFileInfo();
    void GetCountryInfo() { countryInfo_.GetInfo(); }
    void InitKNWindows();
    bool Refuse();
    void CloseSubsystems();
    void FreeArguments();
    void DeleteCommands();
    bool IsTaskManager() const;
    bool ExtendedLogging() const;
    void LogApplStart() const;
    void LogApplEnd() const;
    // Ends the program as Terminate does in the foreground, for a request from outside: as the session's end
    // through the frame, without a message, since nobody may be left to answer it, and never inside an
    // update.
    void EndAsAsked();

    CString abbreviation_;
    knVersion version_;
    knVersion minDataVersion_;
    CString copyrightDate_;
    CountryCodeType countryCode_ = NoCountry;
    knCountryInfo countryInfo_;
    short argumentCount_ = 0;
    char** arguments_ = nullptr;
    CString stationName_;
    bool networkActive_ = false;
    RunModes modes_;
    TypingModeType typingMode_ = Insert;
    DWORD processId_ = 0;
    DWORD mainThreadId_ = 0;
    bool initialised_ = false;
    bool closed_ = false;
    bool refused_ = false;
    bool started_ = false; // the foreground is up, and its start is logged
    bool exitWarningShown_ = false;
    knSemaphore* applicationSemaphore_ = nullptr;
    knSemaphore* mainSemaphore_ = nullptr;
    short processSemaphore_ = 0;
    CommandMap commands_;
};

// Null when the process has no such object. Cheap, and safe on any thread.
knApplication* KNGetApplication();

namespace kn {

// The running application's name; empty without an application object.
std::string ApplicationName();
// The running application's task of that id; null without an application object or such a task.
knTask* TaskOf(unsigned short id);
// Whether the running application was asked to stop; never without an application object.
bool TerminateRequested();

} // namespace kn
