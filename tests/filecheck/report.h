// The report of a check, printed to a text file or a PDF and read back.
#pragma once

#include "filecheck/report.h"
#include "folders/control.h"
#include "print/jobs.h"
#include "tests/filecheck/check_file.h"
#include "tests/support/pdf.h"

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <sstream>

namespace kn::test {

inline constexpr char kReportText[] = R"(C:\report.txt)";
inline constexpr char kReportPdf[] = R"(C:\report.pdf)";

inline short OpenReportJob(short kind, const char* file)
{
    xp_setup_def setup{.title = "Vavo Vedavu",
                       .page_length = 11000,
                       .page_width = 8500,
                       .top_margin = 500,
                       .bottom_margin = 500,
                       .left_margin = 250,
                       .right_margin = 250,
                       .report_margins = 1,
                       .options = kn::print::PrintOption::Given | kn::print::PrintOption::OwnPageSize,
                       .kind = kind};
    CopyText(setup.file_name, file);
    xp_init_printer(&setup);
    return xp_open_printer(&setup);
}

inline void NameCompany()
{
    xc_control_def company{.name = "Acme Tools"};
    xc_put_control_def(&company);
}

// The lines of a text file, without the page headers' dates and blank lines at their ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\f'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The words of the PDF report, page after page, each followed by a space.
inline std::string PdfReportWords()
{
    std::string text;
    for (const PdfPage& page : ReadPdf(kReportPdf))
        for (const PdfWord& word : page.words)
            text += word.text + " ";
    return text;
}

// For looking at a report by eye: with KN_KEEP_REPORT set, the PDF report is copied to that path of the host.
inline void KeepPdfReport()
{
    if (const char* keep = std::getenv("KN_KEEP_REPORT"))
        if (FILE* out = std::fopen(keep, "wb")) {
            const std::string pdf = Contents(kReportPdf);
            std::fwrite(pdf.data(), 1, pdf.size(), out);
            std::fclose(out);
        }
}

// A writer on a text-file job, as the maintenance run sets it up before a check.
struct Report {
    explicit Report(short kind = kn::print::Destination::TextFile, const char* file = kReportText)
        : job(OpenReportJob(kind, file)), writer(std::make_unique<knCkRbldEventHandler>(job, 0))
    {
        writer->SetOutcome(0);
        writer->SetLimitLines(true);
        writer->SetErrorShown(false);
    }
    Report(const Report&) = delete;
    ~Report() { End(); }
    knCkRbldSink Sink() { return {writer.get(), &knCkRbldEventHandler::HandleEvent}; }
    // Answers as the writer, but passes the version test: that needs the application catalogue, which the
    // test file's type is not in.
    std::function<int(const knCkRbldEvent&)> PassingVersions()
    {
        return [this](const knCkRbldEvent& event) {
            return event.Kind() == check::EventKind::FixVersions
                       ? 0
                       : writer->HandleEvent(const_cast<knCkRbldEvent*>(&event));
        };
    }
    // Ends the job, once.
    void End()
    {
        if (!writer)
            return;
        outcome = writer->Outcome();
        writer.reset();
        xp_cls_printer(job);
    }
    // Ends the job and answers what it printed to the text file.
    std::vector<std::string> Close()
    {
        if (!writer)
            return {};
        End();
        return Lines(Contents(kReportText));
    }

    short job;
    std::unique_ptr<knCkRbldEventHandler> writer;
    int32_t outcome = 0;
};

} // namespace kn::test
