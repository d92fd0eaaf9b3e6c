// Argument lists, of built-in functions and of library functions.

#include "formula/detail/accumulation_levels.h"
#include "formula/detail/compiler/call_rules.h"
#include "formula/detail/compiler/library_shapes.h"
#include "formula/functions/detail/validator.h"
#include "formula/functions/internal/function.h"

#include <utility>

namespace kn::formula {
namespace {

// The way that JUST is to place its text may be written with or without quotes.
void ReadJustification(Lexeme& lexeme)
{
    // Peek answers a reference to the waiting lexeme, so the change made here is what ReadArgument
    // compiles next: a bare rj becomes the text RJ. Lexemes of other kinds go on unchanged to the
    // ordinary argument path.
    if (lexeme.kind != Lexeme::Word && lexeme.kind != Lexeme::Text)
        return;
    lexeme.kind = Lexeme::Text;
    lexeme.text = ToUpper(lexeme.text);
    if (lexeme.text != "LJ" && lexeme.text != "RJ" && lexeme.text != "C" && lexeme.text != "RJN")
        throw Refusal{Mistake::BadJustification, lexeme.position};
}

// Both conditions must hold; a parameter that merely requires a data field still has its argument
// compiled with byReference_ off.
bool TakesFieldByReference(const knfFunctionParameter& parameter)
{
    return parameter.DataFieldRequired() && (parameter.Flags() & knfFunctionParameter::kByReference);
}

// A parameter that takes both dates and numbers answers false, so a number given to it stays a
// number.
bool TakesNumberAsDate(const knfFunctionParameter& parameter)
{
    return (parameter.Type() & knfFunctionParameter::kDate) &&
           !(parameter.Type() & knfFunctionParameter::kNumeric);
}

} // namespace

Compiler::ArgumentList Compiler::OpenArguments(Token call, size_t position)
{
    // The call is kept by its index, not by a pointer, because the tokens emitted for its
    // arguments can make the vector reallocate. From here to CloseArguments, openBracket_ holds
    // the position of the function's name, which is where Unfinished reports a call that is never
    // closed.
    const short index = Emit(std::move(call));
    if (lexer_.Take().kind != Lexeme::Open)
        throw Refusal{Mistake::ArgumentMissing, position};
    return {.call = index, .position = position, .bracketOutside = std::exchange(openBracket_, position)};
}

void Compiler::BeginArgument(ArgumentList& list, RangeMark range)
{
    // Without this, Emit would chain the new head to the last token of the argument before. Heads
    // form a chain of their own instead: for F(a, b) the call's firstArgument is head 1, head 1
    // has a as first and head 2 as next, and head 2 has b as first. Emit leaves tail_ at the new
    // head, so the argument's first token hangs below it.
    tail_ = kNone;
    const short head = Emit({Argument{.range = range}});
    if (list.lastHead != kNone)
        tokens_[list.lastHead].next = head;
    else if (Call* call = tokens_[list.call].As<Call>())
        call->firstArgument = head;
    else
        tokens_[list.call].As<LibraryCall>()->firstArgument = head;
    list.lastHead = head;
}

Expression Compiler::ReadArgument()
{
    Lexeme& next = lexer_.Peek();
    if (next.kind != Lexeme::Comma && next.kind != Lexeme::Close)
        return Condition();
    // The line break is dropped here, or EndArgument would emit a LineBreak into an argument that
    // has no other tokens.
    next.startsLine = false;
    return {.position = next.position};
}

void Compiler::DescribeArgument(const ArgumentList& list, const Expression& argument)
{
    // Writes to the newest head, so it must run before a range or the next BeginArgument adds
    // another. The heads of arguments that are not numeric are left as they were emitted.
    if (argument.shape.type == FieldType::Numeric) {
        Argument& head = *tokens_[list.lastHead].As<Argument>();
        head.decimals = argument.shape.decimals;
        head.isSigned = argument.shape.isSigned;
    }
}

bool Compiler::EndArgument()
{
    const Lexeme::Kind kind = lexer_.Peek().kind;
    // The comma or closing parenthesis is only looked at. The caller takes the comma, and
    // CloseArguments takes the parenthesis. A line break before either one becomes the last token
    // of the argument's chain.
    if (kind != Lexeme::Comma && kind != Lexeme::Close)
        throw Unfinished(lexer_.Peek());
    EmitLineBreak();
    return kind == Lexeme::Comma;
}

void Compiler::CloseArguments(const ArgumentList& list)
{
    lexer_.Take();
    // Moves the tail from the last argument back to the call, so that the token after the closing
    // parenthesis follows the call itself.
    tail_ = list.call;
    openBracket_ = list.bracketOutside;
}

Expression Compiler::BuiltInCall(const Lexeme& name)
{
    const auto function = static_cast<Function>(name.id);
    const Nesting nesting(*this, name.position);
    // The flag stays set while the arguments are compiled, so an accumulation is found inside
    // another one at any depth, even with other functions or parentheses between them.
    if (Accumulates(function) && inAccumulation_)
        throw Refusal{Mistake::NestedAccumulation, name.position};
    // The old value is kept in the new one: a plain function within an accumulation must not clear
    // the flag for its own arguments. Both flags are put back once the list is closed.
    const bool wasInAccumulation = std::exchange(inAccumulation_, inAccumulation_ || Accumulates(function));
    const bool wasInLookup = std::exchange(inLookup_, inLookup_ || function == Function::Lookup);

    CallRules rules(*this, function);
    ArgumentList list = OpenArguments({Call{.function = function}}, name.position);
    // When the rules are full from the start, an immediate closing parenthesis skips the loop,
    // while anything else enters it just to be refused below. When they are not full, F() makes
    // one pass with an empty argument, which MayBeEmpty then judges.
    for (bool more = !rules.IsFull() || lexer_.Peek().kind != Lexeme::Close; more;) {
        if (rules.IsFull())
            throw lexer_.Peek().kind == Lexeme::End
                ? Unfinished(lexer_.Peek())
                : Refusal{Mistake::TooManyArguments, lexer_.Peek().position};
        BeginArgument(list);
        if (rules.IsJustification())
            ReadJustification(lexer_.Peek());
        Expression argument = ReadArgument();
        if (argument.IsEmpty() && !rules.MayBeEmpty())
            throw Refusal{Mistake::ArgumentMissing, name.position};
        DescribeArgument(list, argument);

        // The argument is described before this point because Range can add heads of its own,
        // after which lastHead may no longer be that of the first bound.
        const bool isRange = rules.MayBeRange() && lexer_.Peek().kind == Lexeme::Range;
        std::vector<Expression> rest =
            isRange ? Range(list, argument, rules.MatchedType()) : std::vector<Expression>{};
        more = EndArgument();
        // Read before the bounds are accepted, since EndRange is given the state from before the
        // range.
        const bool wasLongText = rules.Result().longText;
        // Each bound or field of a range counts as an argument of its own, in the order of the
        // text.
        rules.Accept(argument);
        for (Expression& each : rest)
            rules.Accept(each);
        if (isRange)
            rules.EndRange(wasLongText);
        if (more)
            lexer_.Take();
    }
    if (!rules.IsComplete())
        throw Refusal{Mistake::ArgumentMissing, name.position};
    CloseArguments(list);
    inAccumulation_ = wasInAccumulation;
    inLookup_ = wasInLookup;

    const Shape result = rules.Result();
    // Looked up only now, as compiling the arguments may have moved the tokens.
    Call& call = *tokens_[list.call].As<Call>();
    call.type = result.type;
    call.setting = rules.Setting();
    call.ClearTotal();
    if (Accumulates(function))
        if (const LevelMistake fault = AssignLevel(formula_, list.call); fault.mistake != Mistake::None)
            throw Refusal{fault.mistake, name.position, fault.formula, FormulaStatus::PartMissing};
    return {.shape = result};
}

Expression Compiler::CallIntoLibrary(const std::string& library, short id, size_t position)
{
    const Nesting nesting(*this, position);
    const std::shared_ptr<knfFunction> function = CreateLibraryFunction(library, id);
    if (!function)
        throw Refusal{Mistake::FunctionUnavailable, position};
    for (const InfoCategory& needed : function->Descriptor().Categories())
        Refer(needed.AsReference(), position);

    // Held by reference, so that what the checks of the arguments leave in the validator is there
    // when FunctionAttributes is asked for the result.
    knfFunctionValidator& validator = function->Validator();
    // The message is the library's own, hence Mistake::None, for which the text is the whole
    // message. It always throws, so the code after a call to it can rely on the check.
    const auto refuse = [&](knfSyntaxError::ErrorType error, size_t where) {
        throw Refusal{Mistake::None, where, validator.ErrorMessage(error).str()};
    };
    ArgumentList list =
        OpenArguments({LibraryCall{.id = id, .library = library, .function = function}}, position);
    if (validator.NumParameters() == 0 && lexer_.Peek().kind != Lexeme::Close)
        refuse(knfSyntaxError::kTooManyParameters, lexer_.Peek().position);

    const bool wasByReference = byReference_;
    // Counts from 1 and ends one past the last argument read. After two arguments it is 3, and the
    // check below the loop asks whether parameter 3 may be left out.
    unsigned short number = 1;
    for (bool more = validator.NumParameters() > 0; more; ++number) {
        if (number > validator.NumParameters())
            throw Refusal{Mistake::TooManyArguments, lexer_.Peek().position};
        const knfFunctionParameter& parameter = validator.Parameter(number);
        // Set anew for each parameter before its argument is compiled. The value from outside
        // returns after the loop, as this call may itself be an argument of another library call.
        byReference_ = TakesFieldByReference(parameter);
        BeginArgument(list);
        Expression argument = ReadArgument();
        if (argument.IsEmpty())
            throw Refusal{Mistake::ArgumentMissing, position};
        more = EndArgument();

        knfAttributes attributes(*AttributeOf(argument.shape));
        // A single text, number or record field gives the validator its value or its name as well.
        // A compound argument, such as a sum, is judged by its shape alone.
        if (const Constant* text = SingleText(argument)) {
            MarkConstant(attributes, knAlpha(text->text.c_str()));
        } else if (const auto value = SingleNumber(argument)) {
            MarkConstant(attributes, knDouble(*value, argument.shape.decimals));
        } else if (const Field* field = SingleRecordField(argument)) {
            attributes.SetAttributeFlags(knfAttributes::kDataField);
            attributes.SetFieldName(field->name);
            attributes.SetFieldFile(formula_.references[field->reference].file);
        }
        if (const auto error = validator.ValidParameter(number, attributes))
            refuse(error, argument.position);

        // Follows ValidParameter, because the attributes are asked after the validator has seen
        // them, and precedes DescribeArgument, so that the head describes the argument as it now
        // stands.
        if (TakesNumberAsDate(parameter) && attributes.IsDateConstant())
            ReadAs(FieldType::Date, argument);
        DescribeArgument(list, argument);
        if (parameter.Repeats())
            validator.RepeatLastParameter();
        if (more)
            lexer_.Take();
    }
    if (!validator.OptionalParameter(number))
        throw Refusal{Mistake::ArgumentMissing, position};
    CloseArguments(list);
    byReference_ = wasByReference;
    return {.shape = ShapeOf(validator.FunctionAttributes())};
}

} // namespace kn::formula
