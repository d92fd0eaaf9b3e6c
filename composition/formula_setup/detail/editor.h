// The formula editor: a character-cell window in which a formula's display text is typed, with references
// picked from a list standing among the typed characters. It edits the text and items of an entry state, and
// redraws only the rows that no longer show what the layout puts there.
#pragma once

#include "composition/formula_setup/detail/text_layout.h"
#include "formula/entry.h"

#include <functional>
#include <optional>

namespace kn::composition {

inline constexpr int kMaxEntryText = kEntryTextSize - 1;
inline constexpr short kEditorRows = 200;
inline constexpr int kMaxReferenceName = 25;

class FormulaEditor {
public:
    // Told where the cursor came to rest when it should say so: on a reference (its item), or not (nullopt).
    using InformationFn = std::function<void(std::optional<int> item)>;

    explicit FormulaEditor(xf_entry_state& entry);

    void Open(short window);
    void Close() { window_ = 0; }
    short Window() const { return window_; }
    void OnInformation(InformationFn show) { inform_ = std::move(show); }
    void OnTab(std::function<void()> tab) { tab_ = std::move(tab); }

    // After the text was replaced: nothing changed yet, everything drawn, the cursor at the start.
    void Load();
    void Clear();
    void Resize(short visibleRows, short lineWidth);

    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    bool Overtype() const { return overtype_; }
    TextPosition Cursor() const { return cursor_; }
    short Top() const { return top_; }
    short VisibleRows() const { return visibleRows_; }
    short LineWidth() const { return lineWidth_; }
    const TextLayout& Layout() const { return layout_; }

    // The key numbers and scroll kinds of the window layer. A key that cannot act beeps.
    void Key(short key, char character);
    void Type(char character);
    // `item` is filled in but for its text; false when there was no room.
    bool InsertReference(xf_entry_item item, std::string_view name, bool call);
    void Click(short row, short column);
    void GoTo(short row, short column);
    void GoToOffset(int offset, bool show);
    void Scroll(short kind);
    void ScrollTo(short percent);

private:
    int OffsetAtCursor() const { return layout_.OffsetOf(cursor_.row, cursor_.column); }
    bool OnReference() const { return layout_.IsReference(OffsetAtCursor()); }
    void Move(int step, short row, short column, bool show);
    void Place(TextPosition position, bool show);
    void KeepVisible();
    void SetScrollBar();
    void ShowCursor();
    void Inform(bool show);

    void Home();
    void End();
    void Backspace();
    void Delete();
    void DeleteToEnd();
    void WordLeft();
    void WordRight();

    void InsertBytes(int offset, std::string_view bytes);
    void EraseBytes(int offset, int count);
    void FreeItemUnlessUsed(int index);
    std::optional<int> FreeItem();

    void DrawRow(short row, short fromColumn);
    void DrawAll();
    // The row before, when it shows something else now, the row itself from a column, and then the rows
    // after it for as long as they differ from the screen.
    void Redraw(short row, short fromColumn, bool checkPrevious);
    bool RowDiffers(short row) const;

    xf_entry_state& entry_;
    TextLayout layout_;
    InformationFn inform_;
    std::function<void()> tab_;
    short window_ = 0;
    bool changed_ = false;
    bool overtype_ = false;
    TextPosition cursor_;
    short top_ = 1;
    short visibleRows_ = 10;
    short lineWidth_ = 45;
    short scrollPosition_ = -2;
    short shownRows_ = 0; // rows that may hold text on the screen
};

} // namespace kn::composition
