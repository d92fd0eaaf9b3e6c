/*
 * Turns a formula's tokens into fixed-size records and back. WriteTokens wraps the writer in an
 * Encoder and ReadTokens wraps each record in a Decoder. Both then send the token's content
 * through the same Transfer overload, so one list of members fixes the layout for both directions.
 * Each record opens with its kind and its next index. Texts too long for a record follow all the
 * records, in token order, and must be read back in that order.
 */
#include "formula/detail/store/token_codec.h"

namespace kn::formula {
namespace {

// These numbers are on disk, so a kind can't be renumbered. Both field kinds become a Field, told
// apart by inHeader.
enum Kind : int16_t {
    TT_RECFIELD = 1,
    TT_HEADFIELD = 2,
    TT_SYSFIELD = 3,
    TT_FORMULA = 4,
    TT_OPER = 6,
    TT_CONST = 7,
    TT_FUNC = 8,
    TT_PAREN = 9,
    TT_BOOL = 10,
    TT_ARGSEP = 11,
    TT_NEWLINE = 12,
    TT_ITEM = 13,
    TT_NOTES = 14,
    TT_LIBFUNC = 15,
};

constexpr short kOpenParenthesis = 12;
constexpr short kCloseParenthesis = 13;
constexpr size_t kFieldNameSize = 8;
constexpr size_t kApplicationSize = 3;
constexpr size_t kPointerSize = 4; // room that holds nothing on disk

// The two directions share each token's layout below. Anything but a double, a byte or a text takes 16 bits.
struct Encoder {
    // The fold over the comma runs from left to right, so the order of the arguments is the order
    // on disk.
    void Words(const auto&... values) { (writer.Write<int16_t>(static_cast<int16_t>(values)), ...); }
    void Double(double value) { writer.Write<double>(value); }
    void Byte(bool value) { writer.Write<uint8_t>(value); }
    void Text(const std::string& text, size_t width) { writer.FixedText(text, width); }
    void Skip(size_t count) { writer.Skip(count); }

    ByteWriter& writer;
};

struct Decoder {
    // Casts each number back to its member's own type: an enumeration takes it unchecked, and a
    // bool is true for anything but 0.
    template <class... Values>
    void Words(Values&... values)
    {
        ((values = static_cast<Values>(reader.Read<int16_t>())), ...);
    }
    void Double(double& value) { value = reader.Read<double>(); }
    void Byte(bool& value) { value = reader.Read<uint8_t>() != 0; }
    // The last byte of the width is kept for the terminator, so a name in 8 bytes has at most 7
    // characters.
    void Text(std::string& text, size_t width) { text = reader.FixedText(width).substr(0, width - 1); }
    void Skip(size_t count) { reader.Skip(count); }

    ByteReader reader;
};

// Whether the field is in the header is not in the body: the record's kind tells it. With kind and
// next the record uses 4 + 14 + 16 + 1 = 35 of its 40 bytes.
void Transfer(auto& io, Field& field)
{
    io.Words(field.type, field.reference, field.layout.decimals, field.layout.percent, field.number,
             field.linkNumber, field.keyPart);
    io.Text(field.name, kFieldNameSize);
    io.Text(field.linkName, kFieldNameSize);
    io.Byte(field.byReference);
}

void Transfer(auto& io, SystemValue& system)
{
    io.Words(system.number);
}

void Transfer(auto& io, FormulaUse& use)
{
    io.Words(use.formula.scope, use.type, use.index);
    io.Text(use.formula.application, kApplicationSize);
    io.Text(use.formula.name, kFormulaNameSize);
}

void Transfer(auto& io, Operator& op)
{
    io.Words(op.op);
}

void Transfer(auto& io, Constant& constant)
{
    io.Words(constant.type);
    // The type goes first because it decides what follows; when reading, it has just been filled
    // in. An alpha constant adds nothing here, as its text is stored after the records.
    if (constant.type == FieldType::Numeric) {
        io.Double(constant.number);
        io.Words(constant.decimals);
    } else if (constant.type == FieldType::Date) {
        io.Words(constant.date.month, constant.date.day, constant.date.year);
    } else if (constant.type == FieldType::Time) {
        io.Words(constant.time.hour, constant.time.minute, constant.time.second);
    }
}

// The totals that follow are left zero.
void Transfer(auto& io, Call& call)
{
    // Holds a place in the layout: written as kNone, and dropped when read.
    short cursor = kNone;
    io.Words(call.function, call.type, call.setting, call.firstArgument, cursor, call.level, call.reference);
}

void Transfer(auto& io, Parenthesis& parenthesis)
{
    short which = parenthesis.open ? kOpenParenthesis : kCloseParenthesis;
    io.Words(which);
    // Changes nothing when writing. When reading, Words has replaced the number, and anything but
    // 12 closes.
    parenthesis.open = which == kOpenParenthesis;
}

void Transfer(auto& io, Truth& truth)
{
    // Stored beside the word but not read back into the token, since Holds works it out from the
    // word.
    bool holds = truth.Holds();
    io.Words(truth.word, holds);
}

void Transfer(auto& io, Argument& argument)
{
    io.Words(argument.range, argument.first, argument.decimals, argument.isSigned);
    // Token 0 can't belong to an argument, which comes after its call, so a stored 0 also means an
    // empty argument. When writing, this touches only the copy that WriteTokens made.
    if (argument.first == 0)
        argument.first = kNone;
}

void Transfer(auto&, LineBreak&) {}

void Transfer(auto& io, Item& item)
{
    io.Words(item.type, item.length, item.decimals, item.isSigned, item.number, item.reference);
}

void Transfer(auto& io, Notes& notes)
{
    io.Skip(sizeof(int16_t));
    io.Words(notes.reference);
}

void Transfer(auto& io, LibraryCall& call)
{
    short cursor = kNone;
    io.Words(call.id);
    io.Skip(kPointerSize);
    io.Words(call.firstArgument, cursor);
    io.Text(call.library, kApplicationSize);
}

// Makes the alternative that a stored kind stands for, so that std::visit can then pick the
// Transfer that fills it. An unknown number, such as 5, gives nothing, and ReadTokens fails on it.
std::optional<Token> BlankToken(int kind)
{
    switch (kind) {
    case TT_RECFIELD: return Token{Field{}};
    case TT_HEADFIELD: return Token{Field{.inHeader = true}};
    case TT_SYSFIELD: return Token{SystemValue{}};
    case TT_FORMULA: return Token{FormulaUse{}};
    case TT_OPER: return Token{Operator{}};
    case TT_CONST: return Token{Constant{}};
    case TT_FUNC: return Token{Call{}};
    case TT_PAREN: return Token{Parenthesis{}};
    case TT_BOOL: return Token{Truth{}};
    case TT_ARGSEP: return Token{Argument{}};
    case TT_NEWLINE: return Token{LineBreak{}};
    case TT_ITEM: return Token{Item{}};
    case TT_NOTES: return Token{Notes{}};
    case TT_LIBFUNC: return Token{LibraryCall{}};
    default: return std::nullopt;
    }
}

// The table is indexed by the variant's index, so a new alternative in Token needs its kind at the
// same place here. Header fields share index 0 with record fields and are picked out first.
Kind KindOf(const Token& token)
{
    // In the order of the token's alternatives.
    static constexpr Kind kKinds[] = {TT_RECFIELD, TT_SYSFIELD, TT_FORMULA, TT_OPER,   TT_CONST,
                                      TT_FUNC,     TT_PAREN,    TT_BOOL,    TT_ARGSEP, TT_NEWLINE,
                                      TT_ITEM,     TT_NOTES,    TT_LIBFUNC};
    const Field* field = token.As<Field>();
    return field && field->inHeader ? TT_HEADFIELD : kKinds[token.content.index()];
}

// The text that is stored after the tokens, or null.
std::string* TextOfToken(Token& token)
{
    if (auto* item = token.As<Item>())
        return &item->description;
    // A constant's type must be known by now, so ReadTokens calls this only after Transfer.
    auto* constant = token.As<Constant>();
    return constant && constant->type == FieldType::Alpha ? &constant->text : nullptr;
}

} // namespace

void WriteTokens(ByteWriter& writer, TokenView tokens)
{
    ByteWriter texts;
    Encoder encoder{writer};
    // A copy, because Transfer takes its content by a reference that it may write through.
    for (Token token : tokens) {
        const size_t start = writer.Position();
        encoder.Words(KindOf(token), token.next);
        std::visit([&](auto& content) { Transfer(encoder, content); }, token.content);
        // Moves on to the next record however little this kind has filled.
        writer.Seek(start + kStoredTokenSize);
        if (const std::string* text = TextOfToken(token)) {
            // The size counts the terminator: "abc" is stored as 4, and an empty text as 1.
            texts.Write<int16_t>(static_cast<int16_t>(text->size() + 1));
            texts.Text(*text);
        }
    }
    writer.Put(texts.View());
}

// The vector must come in empty, because the last line compares its whole size with the count.
// After a failure it may hold the tokens read so far.
bool ReadTokens(const ByteSource& source, size_t count, std::vector<Token>& tokens)
{
    // When the source can't give them all, this is empty, the loop does not run, and the count at
    // the end fails unless it was 0.
    const Bytes records = source(count * kStoredTokenSize);
    for (size_t start = 0; start < records.size(); start += kStoredTokenSize) {
        Decoder decoder{ByteReader(ByteView(records).subspan(start, kStoredTokenSize))};
        auto token = BlankToken(decoder.reader.Read<int16_t>());
        if (!token)
            return false;
        decoder.Words(token->next);
        std::visit([&](auto& content) { Transfer(decoder, content); }, token->content);

        if (std::string* text = TextOfToken(*token)) {
            const int16_t size = ByteReader(source(sizeof size)).Read<int16_t>();
            const Bytes characters = size > 0 ? source(size) : Bytes{};
            // A size of 0 or less, a text cut short and a missing terminator all end the reading.
            if (characters.empty() || characters.back() != 0)
                return false;
            *text = TextOf(AsText(characters));
        }
        tokens.push_back(std::move(*token));
    }
    return tokens.size() == count;
}

} // namespace kn::formula
