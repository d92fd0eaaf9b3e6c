// A preview run: the report is printed on a worker thread, each page into a temporary file, while the
// primary thread shows the pages that are ready.
#pragma once

#include "print/jobs/preview_view.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct xp_job_def;
struct xp_print_file_def;

namespace kn::print {

// Of the preview window and the hub's.
struct PreviewEvent {
    enum : short {
        RunEnded = 206,
        PageReady = 1001, // with the number of the first page since the last news, and whether it is in view
        // To the page window:
        Drawn = 1002,
        WrongSize = 1004, // with the rows and columns that the zoomed page takes
    };
};

// The print file being previewed, which the user may delete. The record is its reader's.
struct PreviewFile {
    std::string name;
    xp_print_file_def* record = nullptr;
};

struct Preview {
    short window = 0;
    short hub_window = 0;
    bool keep_hub = false; // the job outlives the run
    bool start_at_once = false;
    void (*end_callback)(intptr_t) = nullptr;
    intptr_t end_argument = 0;

    std::vector<std::string> pages; // the files of those that are complete; PlayPage takes their contents
    std::string drawing;            // the file of the page that is being drawn; empty when there is none
    // A page's news is on its way to the window, which takes in every page completed until it reads it: a
    // report that prints faster than the window follows must not bury the user's clicks under its news.
    bool news_posted = false;
    PreviewView view;
    std::unique_ptr<PreviewFile> deletable;
    std::atomic<bool> closing = false;
};

} // namespace kn::print

void xp_start_preview_job(short job, void (*end_callback)(intptr_t), intptr_t argument, short keep_hub);
// Starts the run's worker, which prints the report and closes the job.
void xp_start_preview_thread(short job, std::function<void()> print);
// Waits for the worker to finish printing; after a stop it ends at its next line.
void xp_join_preview_worker(short job);
void xp_stop_preview_worker(short job);
// Lets the calling thread use the job.
void xp_add_preview_thread(short job);
// Stops the worker and waits for it, so the caller must not hold the job's lock. Unless the hub is kept,
// the job is gone afterwards.
void xp_end_preview_job(xp_job_def* job);

short xp_start_preview_page(xp_job_def& job);
// 0 when its file could not be written.
short xp_close_preview_page(xp_job_def& job);
void xp_preview_page_end(xp_job_def& job, short start_next, short report_failure);
// Deletes the files of all pages.
void xp_preview_discard(xp_job_def& job);

// Opens the job's preview window, hidden until the first page is complete.
void xp_preview_open(xp_job_def& job);
// The preview of a print file offers to delete it. Named before the preview opens.
void xp_set_print_file_name(short job, const char* name);
void xp_attach_print_file(short job, xp_print_file_def* record);
