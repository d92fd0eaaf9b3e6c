// The four ways in which a task's request for one data file, or for a source and a destination of one type,
// is met: from the macro step being played or the background step, by the user naming each file in a file
// dialog, by the type's fixed names, or by checking the files of a macro step being converted. The choice
// is recorded in the step being recorded or changed, and the open files go to the task by number.
#pragma once

#include "appframe/macros.h"
#include "datafile/file_choice.h"
#include "dialogs/internal/file_access.h"
#include "dialogs/internal/file_info.h"

#include <memory>

class knafUserDefinedError;

class knafFileMethods {
public:
    knafFileMethods(short task, const knafFileInfo& type);
    knafFileMethods(const knafFileMethods&) = delete;
    knafFileMethods& operator=(const knafFileMethods&) = delete;
    virtual ~knafFileMethods() = default;

    virtual short Execute() = 0;
    virtual short FileCount() const = 0;
    virtual bool MayCreate() const = 0;
    // The task shows missing, busy, damaged, old and forbidden files itself.
    virtual bool CallerReports() const = 0;
    virtual short MacroFileNumber() const = 0;
    // The mask for a knafFileKind.
    virtual short FileCode(short kind) const = 0;
    virtual CString Title() const;
    virtual CString TypeName() const;
    virtual CString FilterDescription(short kind) const;
    virtual CString InitialFolder(short kind) const;
    virtual CString InitialName(short kind) const;
    // Into the step being recorded or changed, or prepared for the background.
    virtual void RecordSelection();

    short Status() const { return status_; }
    short Task() const { return task_; }
    // The only file, or the source of two.
    short SourceFileNum() const { return first_.FileNumber; }
    short DestFileNum() const { return second_.FileNumber; }

protected:
    void SetFromRequest(const xio_ask_def& request);
    void LoadFromRecords();
    void BuildFileRecords();
    short AskPassword(knafFileAccess& file);
    bool ConfirmCreate(short mask) const;
    void ReportFailure(knafFileAccess& file, short status) const;
    // A file in its fixed place: opened, or made after the question.
    short OpenFixed(knafFileAccess& file, bool mayCreate);
    // A dialog of the kind with its check, and then the password or the upgrade that the choice needs.
    short ChooseInDialog(short kind, knafUserDefinedError* check, knafFileAccess& chosen);
    bool ChangingStep() const;

    short status_ = 0;
    short task_;
    xm_file_def firstRecord_{};
    xm_file_def secondRecord_{};
    knafFileInfo type_;
    knafFileAccess first_;
    knafFileAccess second_;
};

// As the step being played, or the background step, recorded it. Asks nothing.
class knafBackgroundFileMethods : public knafFileMethods {
public:
    knafBackgroundFileMethods(short task, short macroFileNumber, const knafFileInfo& type);

    short Execute() override;
    short FileCount() const override { return static_cast<short>(firstRecord_.companion + 1); }
    bool MayCreate() const override { return firstRecord_.access_flag == 1; }
    bool CallerReports() const override { return false; }
    short MacroFileNumber() const override { return firstRecord_.file_number; }
    short FileCode(short kind) const override;
    void RecordSelection() override {}
};

// A task's request met by asking: the user names each file, or each file code has its fixed name.
class knafAskedFileMethods : public knafFileMethods {
public:
    knafAskedFileMethods(const xio_ask_def& request, const knafFileInfo& type);
    ~knafAskedFileMethods() override;

    short FileCount() const override;
    bool MayCreate() const override { return request_.may_create == 1; }
    bool CallerReports() const override { return request_.caller_reports == 1; }
    short MacroFileNumber() const override { return request_.file_id; }
    short FileCode(short kind) const override;

protected:
    // While a step is changed, the files that it recorded.
    void ReadStepFiles();

    xio_ask_def request_;
};

// The user names each file.
class knafNamedFileMethods : public knafAskedFileMethods {
public:
    knafNamedFileMethods(const xio_ask_def& request, const knafFileInfo& type);

    short Execute() override;

private:
    short ChooseOne();
};

// Each file code has its file of a fixed name in the type's data folder.
class knafPrenamedFileMethods : public knafAskedFileMethods {
public:
    knafPrenamedFileMethods(const xio_ask_def& request, const knafFileInfo& type);

    short Execute() override;

private:
    short OpenFirst();
    short OpenSecond();
};

// Checks the files of a macro step that is converted, asking where the step asks, and records them anew.
// Always for the Macros task; the files are closed again.
class knafValidateFileMethods : public knafFileMethods {
public:
    knafValidateFileMethods(const xm_file_def* first, const xm_file_def* second, short macroFileNumber,
                            const CString& title, const knafFileInfo& type);
    ~knafValidateFileMethods() override;

    short Execute() override;
    // The step's own pairs are given whole; a merged set's member comes alone.
    short FileCount() const override { return hasSecond_ ? 2 : 1; }
    bool MayCreate() const override { return firstRecord_.access_flag == 1; }
    bool CallerReports() const override { return false; }
    short MacroFileNumber() const override { return firstRecord_.file_number; }
    short FileCode(short kind) const override;
    CString Title() const override { return title_; }
    CString TypeName() const override;
    CString InitialFolder(short kind) const override;
    CString InitialName(short kind) const override;
    void RecordSelection() override {}

private:
    short CheckSecond();

    bool hasSecond_;
    short macroFileNumber_;
    CString title_;
    CString keptMinVersion_;
};

// The methods that fit a request, for the time of one Execute. Sets the task's status on failure.
class knafGetFiles {
public:
    explicit knafGetFiles(const xio_ask_def& request);
    ~knafGetFiles();

    knafFileMethods& Methods() { return *methods_; }

private:
    short task_;
    std::unique_ptr<knafFileMethods> methods_;
};
