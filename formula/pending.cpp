// Temporary definitions, until the formula setup window is built.

#include "base/abort.h"
#include "formula/setup.h"

void xf_formula_setup(xf_setup_def*)
{
    kn::Fatal("The formula setup is not built yet");
}
