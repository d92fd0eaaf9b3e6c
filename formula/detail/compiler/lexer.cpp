/*
 * Cuts formula text into lexemes on demand, keeping one in hand. Peek skips blanks and line ends,
 * lets Read cut the next lexeme and stores it; Take hands that lexeme over and empties the store,
 * so that the next Peek reads on. As Peek answers a reference, the compiler can alter the waiting
 * lexeme before it is taken. Characters that form no lexeme raise a Refusal with their position,
 * while Unexpected builds the refusal for a sound lexeme in the wrong place.
 */
#include "formula/detail/compiler/lexer.h"

#include "formula/detail/standard_library.h"
#include "formula/entry.h"
#include "platform/sys/text.h"

#include <utility>

namespace kn::formula {
namespace {

constexpr size_t kLongestLexeme = 240;

bool IsLetter(char c)
{
    // Both extra characters can therefore begin a word as well as continue one.
    return IsAlpha(c) || c == '_' || c == '?';
}

bool IsRelation(char c)
{
    return c == '<' || c == '>' || c == '=';
}

// Whether the language has a use for the character outside words and texts.
bool MayFollowWord(char c)
{
    // The null character is what At answers past the end. It needs its own test because the list,
    // made from a C string, does not contain it.
    return c == '\0' || c == kItemMarker || IsRelation(c) ||
           std::string_view(" \r*+-/^(),.'\"").find(c) != std::string_view::npos;
}

Lexeme::Kind KindOfKeyword(short number)
{
    // Tested from the highest numbers down, so this relies on relations, logical operators, truth
    // words and functions being numbered in that order.
    if (number >= static_cast<short>(Function::Abs))
        return Lexeme::BuiltIn;
    if (number >= static_cast<short>(TruthWord::True))
        return Lexeme::Truth;
    return number >= static_cast<short>(Op::And) ? Lexeme::Logical : Lexeme::Relation;
}

const char* Noun(Lexeme::Kind kind)
{
    switch (kind) {
    case Lexeme::Item: return "field";
    case Lexeme::Truth: return "boolean field";
    case Lexeme::Number: return "number";
    case Lexeme::Text: return "alpha constant";
    case Lexeme::Relation: return "relational operator";
    case Lexeme::Logical: return "logical operator";
    case Lexeme::Arithmetic: return "arithmetic operator";
    case Lexeme::BuiltIn:
    case Lexeme::LibraryName: return "function";
    case Lexeme::Open:
    case Lexeme::Close: return "parenthesis";
    case Lexeme::Comma: return "comma";
    case Lexeme::Range: return "range indicator";
    // Reached by the end of the text and by words that are neither keywords nor library functions.
    default: return "character";
    }
}

} // namespace

Refusal Unexpected(const Lexeme& lexeme)
{
    return {Mistake::Unexpected, lexeme.position, Noun(lexeme.kind)};
}

Lexeme& Lexer::Peek()
{
    // Repeated calls answer the same lexeme until Take. The position is set after the blanks, and
    // one line end among them is enough to set startsLine, even with spaces after it.
    if (!next_) {
        Lexeme lexeme;
        for (; At(position_) == ' ' || At(position_) == '\r'; ++position_)
            lexeme.startsLine |= At(position_) == '\r';
        lexeme.position = position_;
        Read(lexeme);
        next_ = std::move(lexeme);
    }
    return *next_;
}

Lexeme Lexer::Take()
{
    Peek();
    return *std::exchange(next_, std::nullopt);
}

std::string Lexer::Cut(size_t from, size_t to) const
{
    // Exactly 240 characters pass; with 241, the refusal points at the last of them. The quotes of
    // a text are not counted, as ReadText cuts between them.
    if (to - from > kLongestLexeme)
        throw Refusal{Mistake::TooLong, from + kLongestLexeme};
    return std::string(text_.substr(from, to - from));
}

void Lexer::Read(Lexeme& lexeme)
{
    const auto take = [&](Lexeme::Kind kind, auto id, size_t length = 1) {
        lexeme.kind = kind;
        lexeme.id = static_cast<short>(id);
        position_ += length;
    };
    const char first = At(position_);
    const char second = At(position_ + 1);
    switch (first) {
    // The kind is still End and the position does not move, so every later read answers End again.
    case '\0': return;
    case '(': return take(Lexeme::Open, 0);
    case ')': return take(Lexeme::Close, 0);
    case ',': return take(Lexeme::Comma, 0);
    case '*': return take(Lexeme::Arithmetic, Op::Multiply);
    case '+': return take(Lexeme::Arithmetic, Op::Add);
    case '-': return take(Lexeme::Arithmetic, Op::Subtract);
    case '/': return take(Lexeme::Arithmetic, Op::Divide);
    case '^': return take(Lexeme::Arithmetic, Op::Power);
    // Two points make a range, while a single one begins a number such as .5.
    case '.': return second == '.' ? take(Lexeme::Range, 0, 2) : ReadNumber(lexeme);
    case '"':
    case '\'': return ReadText(lexeme);
    // The marker and the byte after it form one lexeme. The byte counts from 1 and the id from 0,
    // so a byte of 3 gives item 2. The cast keeps bytes above 127 from turning negative.
    case kItemMarker: return take(Lexeme::Item, static_cast<unsigned char>(second) - 1, 2);
    }
    if (IsDigit(first))
        return ReadNumber(lexeme);
    if (IsLetter(first))
        return ReadWord(lexeme);
    if (IsRelation(first))
        return ReadRelation(lexeme);
    throw Refusal{Mistake::BadCharacter, position_};
}

void Lexer::ReadWord(Lexeme& lexeme)
{
    while (IsLetter(At(position_)) || IsDigit(At(position_)))
        ++position_;
    lexeme.text = ToUpper(Cut(lexeme.position, position_));
    if (!MayFollowWord(At(position_)))
        throw Refusal{Mistake::BadCharacter, position_};
    // Zero means that the name was not found. Keywords are looked up first and so hide a library
    // function of the same name; a plain Word keeps the id 0.
    if ((lexeme.id = KeywordNumber(lexeme.text)))
        lexeme.kind = KindOfKeyword(lexeme.id);
    else if ((lexeme.id = static_cast<short>(stdFunctionList().FunctionID(lexeme.text))))
        lexeme.kind = Lexeme::LibraryName;
    else
        lexeme.kind = Lexeme::Word;
}

void Lexer::ReadNumber(Lexeme& lexeme)
{
    // Stops before a double point, so that 1..5 is cut into 1, the range and 5 instead of the
    // number taking the first point.
    while (IsDigit(At(position_)) || (At(position_) == '.' && At(position_ + 1) != '.'))
        ++position_;
    if (At(position_ - 1) == '.' && IsLetter(At(position_)))
        throw Refusal{Mistake::BadCharacter, position_};
    lexeme.kind = Lexeme::Number;
    lexeme.text = Cut(lexeme.position, position_);
}

void Lexer::ReadText(Lexeme& lexeme)
{
    const char quote = At(position_++);
    // Only the quote that opened the text closes it, so the other kind may stand inside. A text
    // cannot run over a line end or contain an item.
    for (; At(position_) != quote; ++position_)
        if (const char c = At(position_); c == '\0' || c == '\r' || c == kItemMarker)
            throw Refusal{Mistake::TextOpen, lexeme.position};
    lexeme.kind = Lexeme::Text;
    // Cut gets the position of the closing quote, and the increment then steps past it. For 'ab'
    // at 0 it cuts from 1 to 3 and leaves the position at 4.
    lexeme.text = Cut(lexeme.position + 1, position_++);
}

void Lexer::ReadRelation(Lexeme& lexeme)
{
    // In the order of Op.
    static constexpr std::string_view kRelations[] = {">", "<", "=", ">=", "<=", "<>"};
    // Two neighbouring relation characters are always read as a pair, so =< is refused as a whole
    // and not split into two relations.
    position_ += IsRelation(At(position_ + 1)) ? 2 : 1;
    const auto* found = std::ranges::find(kRelations, Cut(lexeme.position, position_));
    if (found == std::end(kRelations))
        throw Refusal{Mistake::BadOperator, lexeme.position};
    lexeme.kind = Lexeme::Relation;
    // Position in the list plus one gives the Op: > is 1 and <> is 6. Reordering the list would
    // change what formulas mean.
    lexeme.id = static_cast<short>(found - kRelations + 1);
}

} // namespace kn::formula
