/*
 * Applies typed, deleted and pasted characters to a text and reports what is refused. Input enters
 * through addChars, where Edit picks the handler by the length and first character, and
 * IsValidWhileEditing has the last word. The handlers change copies, which replace the caller's
 * text and selection only when both steps succeed.
 */
#include "base/formatters.h"

#include "base/formatters/detail/parts.h"
#include "base/internal/hooks.h"
#include "platform/gui/windows.h"

void kncFormatter::Beep() const
{
    if (!HasStyle(kNoBeep))
        MessageBeep();
}

void kncFormatter::DisplayStatus(const CString& message) const
{
    // Kept even when the style hides the status line.
    lastMessage_ = message;
    if (!HasStyle(kNoStatus))
        kn::base::ShowStatus(message);
}

// Returns false so that a check can refuse and return in one statement.
bool kncFormatter::Refuse() const
{
    Beep();
    return false;
}

bool kncFormatter::Refuse(const CString& reason) const
{
    DisplayStatus(reason);
    return Refuse();
}

bool kncFormatter::RefuseCharacter(char character) const
{
    return Refuse("'" + CString(character) + "' is not a valid character");
}

uint32_t kncFormatter::justifiedStyle()
{
    // An edit window aligns right only when it is also multi-line.
    constexpr uint32_t kRightAligned = 2;
    constexpr uint32_t kMultiLine = 4;
    return kRightAligned | kMultiLine;
}

// Feeds the text as input into an empty one, so it meets the same checks as a user's input: one
// character counts as typed, several as pasted. A refusal leaves the text unchanged.
bool kncFormatter::FormatString(CString& text)
{
    CString formatted;
    Range range = kn::Whole(text);
    if (!addChars(formatted, text, text.GetLength(), range))
        return false;
    text = formatted;
    return true;
}

// Returns 1 or 0 for taken or refused, not the number of characters.
int kncFormatter::addChars(CString& text, const char* chars, int count, Range& range)
{
    CString edited = text;
    Range selection = kn::Clamped(range, text);
    if (!Edit(edited, CString(chars, count), selection) || !IsValidWhileEditing(edited, selection))
        return 0;
    text = edited;
    range = kn::Clamped(selection, text);
    return 1;
}

bool kncFormatter::Edit(CString& text, std::string_view chars, Range& range)
{
    if (chars.empty()) {
        text.Empty();
        range = {};
        return true;
    }
    if (chars.size() == 1 && chars[0] == kBackspace)
        return ProcessBackspaceKey(text, range);
    if (chars.size() == 1)
        return chars[0] == '\t' || InsertChar(text, chars[0], range);
    // A backspace followed by a second character, whichever it is, stands for the Delete key.
    if (chars.size() == 2 && chars[0] == kBackspace)
        return ProcessDeleteKey(text, range);
    return Paste(text, chars, range) && IsValidExitField(text, range);
}

// Each character goes through addChars as if typed, so one that is refused is skipped and the rest
// still go in.
bool kncFormatter::Paste(CString& text, std::string_view chars, Range& range)
{
    for (const char character : chars)
        addChars(text, &character, 1, range);
    return true;
}

// Bypasses the checks made on single characters; in a paste, Edit still calls IsValidExitField
// afterwards. The caret ends up behind the inserted text.
void kncFormatter::PutInWhole(CString& text, std::string_view chars, Range& range)
{
    kn::Replace(text, range, chars);
    range.start = range.end;
}

bool kncFormatter::IsValidExitDialog(CString& text, Range& range)
{
    if (!text.IsEmpty() || !HasStyle(kRequired))
        return true;
    range = {};
    return Refuse("Required field");
}

bool kncFormatter::ProcessBackspaceKey(CString& text, Range& range)
{
    if (DeleteRegion(text, range))
        return true;
    // Nothing lies before the caret, so the key is refused without a beep.
    if (range.start == 0)
        return false;
    range.end = --range.start;
    text.Delete(range.start);
    return true;
}

bool kncFormatter::ProcessDeleteKey(CString& text, Range& range)
{
    if (DeleteRegion(text, range))
        return true;
    if (range.start >= text.GetLength())
        return false;
    text.Delete(range.start);
    return true;
}

bool kncFormatter::DeleteRegion(CString& text, Range& range)
{
    if (range.start == range.end)
        return false;
    kn::Replace(text, range, {});
    return true;
}

bool kncFormatter::InsertChar(CString& text, char character, Range& range)
{
    DeleteRegion(text, range);
    text.Insert(range.start, character);
    range.end = ++range.start;
    return true;
}
