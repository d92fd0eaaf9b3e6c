#include "formula/detail/formula_text.h"

#include "formula/functions/internal/function.h"
#include "platform/sys/text.h"

#include <functional>
#include <utility>

namespace kn::formula {
namespace {

// In the order of Op, and of TruthWord.
constexpr std::string_view kOperators[] = {" > ",   " < ", " = ", " >= ", " <= ", " <> ", " AND ", " OR ",
                                           " NOT ", " * ", " + ", " - ",  " / ",  "-",    " ^ "};
constexpr std::string_view kTruthWords[] = {"True", "False", "Yes", "No", "Y", "N"};

std::string ConstantText(const Constant& constant)
{
    switch (constant.type) {
    case FieldType::Numeric: return FixedText(constant.number, constant.decimals);
    case FieldType::Date: return std::to_string(DateDigits(constant.date));
    case FieldType::Time: return std::to_string(TimeDigits(constant.time));
    default:
        const char quote = constant.text.find('"') == std::string::npos ? '"' : '\'';
        return quote + constant.text + quote;
    }
}

// Turns postfix chains back into infix text.
class TextWriter {
public:
    using Namer = std::function<std::string(const Token&)>;

    // Without `spaced`, only words have blanks around them.
    TextWriter(TokenView tokens, Namer name, bool spaced)
        : tokens_(tokens), name_(std::move(name)), spaced_(spaced)
    {}

    std::string Chain(short first) const
    {
        std::vector<std::string> pieces;
        std::string lineBreak;
        for (short index = first; index != kNone; index = tokens_[index].next) {
            const Token& token = tokens_[index];
            const std::string before = std::exchange(lineBreak, token.As<LineBreak>() ? "\r" : "");
            const auto* parenthesis = token.As<Parenthesis>();
            if (const auto* op = token.As<Operator>()) {
                const std::string right = Symbol(op->op, before) + Pop(pieces);
                pieces.push_back(IsUnary(op->op) ? right : Pop(pieces) + right);
            } else if (parenthesis && !parenthesis->open) {
                const std::string inside = Pop(pieces);
                pieces.back() += inside + before + ')';
            } else if (lineBreak.empty()) {
                pieces.push_back(before + Operand(token));
            }
        }
        // Two pieces are the bounds of a range.
        return (pieces.size() == 2 ? pieces[0] + ".." + pieces[1]
                : pieces.empty()   ? ""
                                   : pieces[0]) +
               lineBreak;
    }

private:
    static std::string Pop(std::vector<std::string>& pieces)
    {
        std::string piece = std::move(pieces.back());
        pieces.pop_back();
        return piece;
    }

    std::string Symbol(Op op, const std::string& lineBreak) const
    {
        std::string_view symbol = kOperators[static_cast<int>(op) - 1];
        if (!spaced_ && op != Op::And && op != Op::Or && op != Op::Not)
            symbol = Trim(symbol);
        return lineBreak + std::string(lineBreak.empty() ? symbol : TrimLeft(symbol));
    }

    std::string Operand(const Token& token) const
    {
        if (token.As<Parenthesis>())
            return "(";
        if (const auto* constant = token.As<Constant>())
            return ConstantText(*constant);
        if (const auto* truth = token.As<Truth>())
            return std::string(
                kTruthWords[static_cast<int>(truth->word) - static_cast<int>(TruthWord::True)]);
        if (const auto* call = token.As<Call>())
            return std::string(Keyword(call->function)) +
                   Arguments(call->firstArgument, call->function == Function::Just);

        const auto* call = token.As<LibraryCall>();
        const bool byName = call && call->library == kStandardLibrary && call->function;
        const std::string name = byName ? ToUpper(call->function->Descriptor().Name().str()) : name_(token);
        return call ? name + Arguments(call->firstArgument, false) : name;
    }

    std::string Arguments(short first, bool ofJust) const
    {
        std::string text = "(";
        bool inRange = false;
        int number = 0;
        for (short head = first; head != kNone; head = tokens_[head].next) {
            const Argument& argument = *tokens_[head].As<Argument>();
            if (argument.range == RangeMark::Between)
                continue;
            std::string piece = Chain(argument.first);
            if (++number == 2 && ofJust && LeadingToken<Constant>(tokens_, head))
                std::erase(piece, '"');
            text += piece;
            inRange ^= argument.range == RangeMark::Bound;
            if (tokens_[head].next != kNone)
                text += inRange ? ".." : spaced_ ? ", " : ",";
        }
        return text + ')';
    }

    TokenView tokens_;
    Namer name_;
    bool spaced_;
};

} // namespace

std::string PlainText(const Formula& formula, bool qualified)
{
    const auto name = [&](const Token& token) {
        return std::string(EntryItemOf(formula, token, qualified).text);
    };
    return TextWriter(formula.tokens, name, true).Chain(0);
}

std::string EntryText(const Formula& formula, bool qualified, std::vector<xf_entry_item>& items)
{
    // The text was typed within the limits, but perhaps without blanks, and with one item for many markers.
    std::string text;
    for (const bool generous : {true, false}) {
        items.clear();
        bool itemsFit = true;
        const auto marker = [&](const Token& token) {
            const xf_entry_item item = EntryItemOf(formula, token, qualified);
            const auto index = (generous ? items.end() : std::ranges::find(items, item)) - items.begin();
            if (index == kMaxEntryItems) {
                itemsFit = false;
                return std::string("?");
            }
            if (index == std::ssize(items))
                items.push_back(item);
            return std::string{kItemMarker, static_cast<char>(index + 1)};
        };
        text = TextWriter(formula.tokens, marker, generous).Chain(0);
        if (itemsFit && text.size() < kEntryTextSize)
            return text;
    }
    if (text.size() < kEntryTextSize)
        return text;

    // What has lost its end must not compile.
    size_t end = 0;
    while (end < kEntryTextSize - 3)
        end += text[end] == kItemMarker ? 2 : 1;
    return text.substr(0, end) + '#';
}

} // namespace kn::formula
