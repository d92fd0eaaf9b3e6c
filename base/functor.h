// Callbacks: a function, a lambda, or an object with one of its member functions; or nothing.
// In the names with "wRet" the last type is the result.
#pragma once

#include <functional>

namespace kn {

template <class Result, class... Arguments>
class Functor : public std::function<Result(Arguments...)> {
    using Function = std::function<Result(Arguments...)>;

public:
    using Function::Function;

    template <class Object, class Member>
    Functor(Object* object, Member member) : Function(std::bind_front(member, object))
    {}

    bool IsSet() const { return static_cast<bool>(*this); }
};

} // namespace kn

using CBFunctor0 = kn::Functor<void>;
template <class Result>
using CBFunctor0wRet = kn::Functor<Result>;
template <class A>
using CBFunctor1 = kn::Functor<void, A>;
template <class A, class Result>
using CBFunctor1wRet = kn::Functor<Result, A>;
template <class A, class B, class C, class Result>
using CBFunctor3wRet = kn::Functor<Result, A, B, C>;
