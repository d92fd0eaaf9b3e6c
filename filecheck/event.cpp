#include "filecheck/report.h"

#include "platform/sys/text.h"

#include <new>

knCkRbldEvent::knCkRbldEvent(int32_t phase, int32_t kind, std::string text, std::string text2,
                             intptr_t number1, intptr_t number2, intptr_t number3, uint8_t flag)
    : phase_(phase), kind_(kind), text_(std::move(text)), text2_(std::move(text2)), number1_(number1),
      number2_(number2), number3_(number3), flag_(flag)
{}

knCkRbldEvent::~knCkRbldEvent()
{
    ClearLines();
}

bool knCkRbldEvent::AddLine(const char* text, short number, const x_value_def& value, uint8_t flag)
{
    try {
        lines_.push_back({std::string(kn::TextOrEmpty(text)), number, value, flag});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool knCkRbldEvent::NextLine(std::string& text, short& number, x_value_def& value, uint8_t& flag)
{
    if (lines_.empty())
        return false;
    knCkRbldLine& line = lines_.front();
    text = std::move(line.text);
    number = line.number;
    value = line.value;
    flag = line.flag;
    lines_.pop_front();
    return true;
}

void knCkRbldEvent::ClearLines()
{
    lines_.clear();
}

void knCkRbldEvent::Reset()
{
    phase_ = kind_ = 0;
    text_.clear();
    text2_.clear();
    number1_ = number2_ = number3_ = 0;
    flag_ = 0;
    percent_ = 0;
    ClearLines();
}
