// One panel, collected from its statements and turned into its bytes.
#pragma once

#include "platform/sys/text.h"
#include "screen/panels.h"
#include "tools/screen_compiler/drawing.h"

namespace kn::screen::compiler {

// The background of the panel, or the decoration of one field.
struct Artwork {
    void AddText(const Label& label, short kind = 1, short attribute = 0, short font = 0);

    // Measured in bytes when packed, while shapes and icons are counted as records.
    ByteWriter texts;
    std::vector<format::ShapeRecord> shapes;
    std::vector<format::IconRecord> icons;
    // Goes into the head of a field's decoration; Finish does not pack it for the background.
    bool onlyWhileActive = false;
};

// Rows and statements are gathered first, and then Finish checks them against each other and packs
// them. Finish is to be called once: it adds the drawing's labels to the background, so a second
// call would add them again.
class Panel {
public:
    explicit Panel(Origin origin) : origin_(std::move(origin)) {}

    // The statements of a panel, in the order of the reference page.
    static std::vector<std::string_view> Statements();

    void AddRow(const Origin& origin, std::string_view line) { drawing_.AddRow(origin, line); }
    void Add(const std::string& keyword, Statement& statement);
    Bytes Finish();

private:
    struct Kind {
        std::string_view name;
        void (*add)(Panel&, Statement&);
    };
    static const Kind kStatements[13];

    void AddWindow(Statement& statement);
    void AddField(Statement& statement);
    void PlaceField(Statement& statement, xw_field_def& field, const std::vector<Mark>& marks);
    void PlaceRadioButtons(xw_field_def& field, const std::vector<Mark>& marks);
    void AddButton(Statement& statement);
    void AddMessage(Statement& statement);
    void AddText(Statement& statement);
    void AddShape(Statement& statement, format::ShapeKind kind);
    void AddIcon(Statement& statement);
    Artwork& ArtworkFor(Statement& statement);

    void CheckMarksAreDescribed() const;
    Bytes PackDecorations();
    Bytes PackFields() const;
    int16_t Count(size_t count, const char* what) const;

    Origin origin_;
    Drawing drawing_;
    format::PanelHeader header_{};
    std::string title_, subtitle_;
    std::optional<format::WindowRecord> window_;
    Artwork background_;
    // By field number, counted from 1. The map hands them out in ascending order, whatever the
    // order of the statements.
    std::map<short, Artwork> decorations_;
    std::vector<format::ButtonRecord> buttons_;
    // Field n stands at index n - 1. The origin is kept beside it so that a field that cannot be
    // packed is reported with its own origin.
    std::vector<std::pair<Origin, xw_field_def>> fields_;
    std::vector<format::MessageEntry> messages_;
    std::string messageTexts_;
};

} // namespace kn::screen::compiler
