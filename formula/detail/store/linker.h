// Finds the formulas that a formula names, and makes each a part of the root, once.
#pragma once

#include "formula/detail/store/formula_file.h"

namespace kn::formula {

class Linker {
public:
    // Answers the handle of the caller's design formula of that name; 0 or less when there is none.
    using DesignFinder = std::function<short(const std::string& name)>;

    explicit Linker(Formula& root, DesignFinder findDesign = {})
        : root_(root), findDesign_(std::move(findDesign))
    {}

    // Where names without an application's code are looked for, in place of the public file.
    void SetHome(FormulaFile file) { home_ = std::move(file); }

    // When the formula is a copy, its parts are copies of the original's.
    void Link(FormulaUse& use, const Formula* original = nullptr);
    void LinkAll(Formula& formula, const Formula* original = nullptr);

private:
    const Formula* FindInMemory(const FormulaName& name, const Formula* original) const;
    NewFormula Load(const std::string& name);

    Formula& root_;
    DesignFinder findDesign_;
    std::optional<FormulaFile> home_;
};

// With its own tokens and library functions, and its parts not yet linked.
NewFormula CopyOf(const Formula& original);

} // namespace kn::formula
