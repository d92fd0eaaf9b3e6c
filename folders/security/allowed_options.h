// The options of the current operator in one application, and the rule that says what they allow.
#pragma once

#include "folders/security/options.h"

class knTask;

// The option of a task that the user names: task 3025, called Aged List, has "3000,Aged List".
class SecVarTaskID {
public:
    SecVarTaskID(unsigned short id, const CString& name);
    explicit SecVarTaskID(knTask* task);

    const CString& Text() const { return text_; }

private:
    CString text_;
};

class knSecurityOptions {
public:
    // Whether restrictions apply at all is for the caller to know.
    bool IsAllowed(unsigned short id) const;
    bool IsVariableAllowed(const CString& text) const;

    const CString& Abbr() const { return abbreviation_; }
    void SetAbbr(const CString& abbreviation) { abbreviation_ = abbreviation; }
    const SecurityOptions& ApplicationOptions() const { return application_; }
    const SecurityOptions& CommonOptions() const { return common_; }
    void SetApplicationOptions(const SecurityOptions& options) { application_ = options; }
    void SetCommonOptions(const SecurityOptions& options) { common_ = options; }
    void MergeApplicationOptions(const SecurityOptions& options) { application_.Merge(options); }
    void MergeCommonOptions(const SecurityOptions& options) { common_.Merge(options); }
    void Clear() { application_ = common_ = {}; }

private:
    CString abbreviation_;
    SecurityOptions application_;
    SecurityOptions common_;
};

// From the security files. No application means the running one.
void xs_load_options(const char* application, knSecurityOptions& options);

namespace kn {

// An option's id is its group times this, plus its number.
inline constexpr int kOptionsPerGroup = 1000;
inline constexpr unsigned short kOperatorSecurityTask = 7310;

// Those of the running application, as they were at the login.
knSecurityOptions& LoadedOptions();

} // namespace kn
