/*
 * Answers the base runtime's question for the operator's id.
 */
#include "base/upcalls.h"
#include "folders/security/operator.h"

std::string kn::base::OperatorId()
{
    return CurrentOperator().id;
}
