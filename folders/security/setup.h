// Security Setup: the windows in which operators, groups and their permissions are kept.
#pragma once

// Starts that task, which runs until the user leaves its window. Answers 0, having told the user, when the
// operator file is in use or the operator is not an unrestricted one.
short xs_start_security_setup(short task);
