// The state of one running maintenance program, reached from each of its windows through the window's user
// data. It is made when the program starts and deleted when it ends; since ending happens inside the message
// functions of its own windows, and closing a window calls them again, the deletion waits until the last
// message function has returned (Program::Entry).
#pragma once

#include "datafile/definitions.h"
#include "recmaint/setup.h"
#include "screen/window.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class knAttachmentsDropTarget;
struct xp_setup_def;

namespace kn::recmaint {

class CustomPageHost;

enum class Kind : short { File = 1, Record = 2 };

enum class Mode : short {
    None,        // x_setup_record before its record is started
    KeyEntry,    // no record is open
    OnKeyWindow, // a record is open and its name field is edited in the key window
    Pages,       // a record's pages are edited
    Prefills,    // the prefilled values are edited
};

// How a record was reached, which decides how find-or-add takes it.
enum class Reached : short { ByKey, Current };

struct PrefillValue {
    std::string text;
    std::string longText;
    double number = 0;
    short checked = 0;
    x_date_type date{};
    x_time_type time{};
};

// A field as the audit report and the log describe it.
struct AuditField {
    short type = 0;
    bool keyFormat = false;
    short formatKind = 0;
    short formatSection = 0;
    short printFormat = 0;
    std::string description;
};

// The buttons of the key window and of the pages.
struct Button {
    enum : short {
        Cancel = 1,
        Save = 3,
        Close = 4,
        List = 5,
        Conditions = 6,
        Previous = 8,
        Next = 9,
        Attachments = 10,
        ChangeDescription = 100,
        Delete = 101,
        Prefills = 103,
    };
};

struct Icon {
    enum : unsigned short { NoAttachments = 15500, Attachments = 15501 };
};

class Program {
public:
    Program(const x_setup_def& definition, Kind kind);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    static Program* Of(short window) { return static_cast<Program*>(xw_get_data(window)); }

    // Held by every message function while it runs: the program is deleted when the last one returns after
    // it ended.
    class Entry {
    public:
        explicit Entry(Program* program) : program_(program)
        {
            if (program_)
                ++program_->depth_;
        }
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        Program* program_;
    };
    // The entry of a window's message function, and the window's program while it runs: none where the
    // window has none, or its program has ended and takes no more messages.
    class WindowEntry : Entry {
    public:
        explicit WindowEntry(short window) : WindowEntry(Of(window)) {}

        explicit operator bool() const { return running_ != nullptr; }
        Program* operator->() const { return running_; }
        Program& operator*() const { return *running_; }

    private:
        explicit WindowEntry(Program* program)
            : Entry(program), running_(program && !program->Freed() ? program : nullptr)
        {}
        Program* running_;
    };
    // Frees what the program holds, ends its task unless it was given, and deletes it once no message
    // function of it is running.
    void Free();
    bool Freed() const { return freed_; }

    // The client block, filled with the windows and the moment.
    x_setup_client_def& Client(short window);
    short Call(x_setup_fn callback, short window, short unset = 1);
    // Hands a message that the program does not take on to the client's on_message, while the program
    // runs. Answers 1, for the default handling.
    short PassOn(short window, short message, short a1, short a2, short a3, short a4, short a5);
    // Keeps an input event for the callbacks to see.
    void NoteEvent(short field, short type, short code, short target);
    // Notes an event that came to `window` and readies it for the window's handler: Tab goes on as Enter.
    // False for the Help button, which is left to the system.
    bool TakeEvent(short field, short type, short& code, short target, short window);
    // The event a field-left message hands to the window's handler, a click in a field being a choice of
    // it; none for the kinds the window leaves to the system.
    static std::optional<short> FieldLeftEvent(short type);

    // Descriptions
    const xio_rec_def& Rec() const { return records[record - 1]; }
    short FirstField() const { return Rec().first_field; }
    short KeyFieldCount() const { return Rec().key_field_count; }
    short LastField() const { return Rec().first_field + Rec().field_count - 1; }
    // The last field of the header (owner not 0) or of the record type.
    short LastFieldOf(short owner) const
    {
        return owner != 0 ? static_cast<short>(headDef.first_field + headDef.field_count - 1) : LastField();
    }
    xio_fld_def FieldDef(short field, short full = 1) const;
    std::string RecordDescription(bool capital) const;
    // "Duplicate member code.": what a write says whose key, primary or alternate, another record has.
    std::string DuplicateText(short key) const;
    bool IsCustomPage(short page) const { return customType != 0 && page == pageCount; }

    x_setup_def def{};
    x_setup_client_def client{};
    Kind kind;
    short task = 0;
    bool taskGiven = false;
    short ownerWindow = 0;

    short file = 0;
    short auditJob = 0;
    short auditHub = 0; // the print hub's window of the audit run
    short conditions = 0;
    short screenFile = 0;
    std::string screen;   // "S" and the file-type letter
    std::string fileType; // the application's code and the file-type letter

    xio_file_def fileDef{};
    xio_head_def headDef{};
    std::vector<xio_rec_def> records; // every record type, read in full
    short record = 0;                 // the maintained one
    short header = 0;

    // Windows
    short frame = 0;
    short keyWindow = 0;
    short pageWindow = 0;
    short headerWindow = 0;
    xw_wind_def frameDef{};
    xw_wind_def keyDef{};
    short frameRows = 0; // before the frame grew
    short frameColumns = 0;
    short topOffset = 0; // of the page window below the key window, in half rows
    bool tabbed = false;

    // Modes and pages
    Mode mode = Mode::KeyEntry;
    short page = 1;
    short pageFirstField = 0;
    short keyPage = 1; // remembered for coming back from the key window
    short keyPageFirstField = 0;
    short keyWindowFields = 0;
    short firstPageField = 0;
    short pageCount = 1;
    short presentPages = 1;
    std::array<bool, kMaxPages + 1> present{};
    std::array<short, kMaxPages + 1> pageFields{};
    bool redraw = false;
    bool afterTab = false;
    bool clickActivated = false;
    short clickedPageField = 0; // chosen with the mouse from the key window, for page editing to start at
    int quiet = 0;              // while the program activates windows to draw into them
    short pageWithoutInput = 0; // the page window has no field that takes input

    // The last input event
    short eventField = 0;
    short eventType = 0;
    short eventCode = 0;
    short targetField = 0;
    short eventWindow = 0;
    short lastButton = 0;

    x_value_def value{};

    // The record
    bool changed = false;
    bool newRecord = false;
    bool recordShown = false; // the page shows the record in the buffer, which a page chosen by tab shows too
    bool browsePosition = false;
    bool atRecord = false;
    bool foundByName = false;
    short nameKey = 0;       // the alternate key of the name field alone, 0 when none
    short keyIndex = 0;      // of the next read
    x_value_def nameShown{}; // the name field as the record was shown, without its long text
    // A phone number in the key window is laid out as it is shown; what a field showed, by key field, beside
    // the text the record holds, which may be otherwise laid out.
    struct HeldPhone {
        std::string shown, held;
    };
    std::vector<HeldPhone> heldPhones;
    short savedRecord = 0; // x_setup_record's copy of the buffer
    bool closePending = false;
    bool fileClosed = false;
    bool written = false;     // the record on screen was saved, though it is still shown
    bool changesTold = false; // a change told of the record on screen, that no save has written since
    bool customTold = false;  // of those, one of its custom-fields record
    short endButton = 0;

    // Attachments
    bool attachments = false; // the record type allows them
    short iconNumber = 0;
    unsigned short iconResource = 0;
    std::unique_ptr<knAttachmentsDropTarget> dropTarget;

    // Audit trail and log
    bool auditing = false;
    bool logging = false;
    std::vector<AuditField> auditFields;
    bool customAudited = false;
    std::unique_ptr<xp_setup_def> auditSetup; // the destination of the audit run, which lives as long

    std::vector<std::optional<PrefillValue>> prefills;
    std::string savedTitle, savedSubtitle; // of the page window while it shows the prefilled values

    // The linked custom-fields record type
    short customType = 0;
    short customWindow = 0;
    std::unique_ptr<CustomPageHost> customHost;
    bool customRead = false;
    bool customNew = false;
    bool customHasValue = false;
    bool customChanged = false;

private:
    int depth_ = 0;
    bool freed_ = false;
    bool deleted_ = false;
};

// Whether the company keeps an audit trail: the number 2, as Options writes it, or "YES".
bool AuditTrailOn();
bool ExtendedLoggingOn();
// The text with its first letter in capitals.
std::string Capitalized(std::string text);

} // namespace kn::recmaint
