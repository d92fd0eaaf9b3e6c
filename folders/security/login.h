// Finding out who is working: by the login window or, in a child process, from what its parent hands over.
#pragma once

#include "folders/security/operator.h"

// At start-up, with the command line. Answers 1 when the program may go on: somebody is logged in, or there
// are no operators. A child process with a wrong id or password is aborted.
short xs_ask_operator(short argc, char** argv);
// For a program that is exempt from the login. With operators in force it holds none, and is allowed no
// secured task; a file that cannot be read counts as having them.
void xs_skip_login();
// These three fill the record, and answer 1 on success.
short xs_login_panel(xs_oper_def* record);
// Of the operator in the record. It succeeds even when the new password cannot be stored.
short xs_change_password(short screenFile, xs_oper_def* record);
// For a program that names its operator and takes the password from elsewhere: 1 with the record filled
// when they match. A refusal is logged, as every refused login is, and answered only after a pause.
short xs_verify_operator(const char* id, const char* password, xs_oper_def* record);
// Also logs the current operator out.
short xs_find_operator(const char* id, xs_oper_def* record);
// Without a password, and without loading options.
void xs_make_operator_current(const char* id);
