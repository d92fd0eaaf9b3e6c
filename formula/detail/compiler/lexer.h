// Cuts a formula's text into lexemes, one at a time.
#pragma once

#include "formula/detail/token.h"
#include "formula/internal/messages.h"

#include <optional>

namespace kn::formula {

// Thrown at the first mistake, and caught where the compilation began.
struct Refusal {
    Mistake mistake;
    size_t position;
    std::string text = {}; // goes into the message; for Mistake::None, it is the message

    // For Mistake::FormulaUnavailable.
    short status = 0;
    std::string missingPart = {};
};

struct Lexeme {
    enum Kind {
        End,
        Item,
        Truth,
        Number,
        Text,
        Relation,
        Logical,
        Arithmetic,
        BuiltIn,
        LibraryName,
        Word,
        Open,
        Close,
        Comma,
        Range,
    };

    Op AsOp() const { return static_cast<Op>(id); }
    bool Is(Op op) const
    {
        return (kind == Relation || kind == Logical || kind == Arithmetic) && AsOp() == op;
    }

    Kind kind = End;
    size_t position = 0;
    short id = 0;     // an Op, TruthWord or Function, a library function's id, or an item's index
    std::string text; // of a number, a text, or a word in capitals
    bool startsLine = false;
};

// The refusal for a lexeme that cannot stand where it does.
Refusal Unexpected(const Lexeme& lexeme);

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Lexeme& Peek();
    Lexeme Take();

private:
    char At(size_t position) const { return position < text_.size() ? text_[position] : '\0'; }
    std::string Cut(size_t from, size_t to) const;

    void Read(Lexeme& lexeme);
    void ReadWord(Lexeme& lexeme);
    void ReadNumber(Lexeme& lexeme);
    void ReadText(Lexeme& lexeme);
    void ReadRelation(Lexeme& lexeme);

    std::string_view text_;
    size_t position_ = 0;
    std::optional<Lexeme> next_;
};

} // namespace kn::formula
