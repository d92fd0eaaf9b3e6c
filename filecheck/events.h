// The event that the file maintenance runs, and the conversion of old queues, hand to the caller's sink:
// a phase and a kind, two texts, three numbers and a flag. Kind 75 of phase 0 is a line of free text for the
// run's report.
#pragma once

#include "base/functor.h"

#include <cstdint>
#include <string>

class knCkRbldEvent {
public:
    knCkRbldEvent(int32_t phase = 0, int32_t kind = 0, std::string text = {}, std::string text2 = {},
                  intptr_t number1 = 0, intptr_t number2 = 0, intptr_t number3 = 0, uint8_t flag = 0)
        : phase_(phase), kind_(kind), text_(std::move(text)), text2_(std::move(text2)), number1_(number1),
          number2_(number2), number3_(number3), flag_(flag)
    {}
    virtual ~knCkRbldEvent() = default;

    int32_t Phase() const { return phase_; }
    void SetPhase(int32_t phase) { phase_ = phase; }
    int32_t Kind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    std::string Text() const { return text_; }
    std::string Text2() const { return text2_; }
    void SetText(std::string text) { text_ = std::move(text); }
    void SetText2(std::string text) { text2_ = std::move(text); }
    intptr_t Number1() const { return number1_; }
    intptr_t Number2() const { return number2_; }
    intptr_t Number3() const { return number3_; }
    uint8_t Flag() const { return flag_; }

private:
    int32_t phase_;
    int32_t kind_;
    std::string text_;
    std::string text2_;
    intptr_t number1_;
    intptr_t number2_;
    intptr_t number3_;
    uint8_t flag_;
};

// Where a run sends its events; its answer tells the run whether to go on.
using knCkRbldSink = CBFunctor1wRet<knCkRbldEvent*, int>;

namespace kn::check {

inline constexpr int32_t kFreeTextKind = 75;

} // namespace kn::check
