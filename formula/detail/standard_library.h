// The library functions that every formula can call by name: Month, Day, Year and Index.
#pragma once

#include "formula/functions/internal/function.h"

class stdFunctionList : public knfFunctionList {
public:
    stdFunctionList();
};

class stdFunctionGenerator : public knfFunctionGenerator {
public:
    knfFunction* CreateFunction(unsigned short id) override;
};
