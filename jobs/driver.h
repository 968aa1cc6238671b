// The job driver that the window program and the command-line tool share: building the pending
// selection, the progress total of a job, reading the job counters back and wording the result.
// Each front end only shows what it gets: the window on its status line, the tool on its lines.
// (The start-up seed is seed_at_start, in jobs/seeding.h.)
#pragma once

#include <stddef.h>
#include <stdint.h>

// Starts a new pending selection: empty lists and counts, no first item yet.
void selection_begin();
// Takes `path` (may be `filepath` itself) into the selection, walking it when it is a folder; the
// first item also fixes `folder` and `archivefilepath`. False when the walk skipped it.
bool selection_add(const char *path);
// Ends the selection: sets `zelfileflag` when it holds encrypted files only. Returns the number
// of items given to selection_add.
int selection_end();

// Job counters as a job (or a whole run of the tool) left them.
struct JobCounts {
    uint32_t done = 0;           // files completed
    uint32_t failed = 0;         // items failed or left undone
    bool ok = true;              // everything asked for was done
    bool stopped = false;        // the user stopped the job
    bool explained = false;      // a failure whose message was already shown (passwordflag)
    bool reason = false;         // a failure left its reason in `failreason`
    uint32_t kept = 0;           // files that the wipe after the work left in place
    uint32_t times_failed = 0;   // files restored without their stored times
};

// Clears the counters of the job about to run (not `stopbutton`: a stop may end several jobs).
void job_counters_reset();
// The counters of a job over whatever source the window took: done when something was done and
// nothing failed. A failed bundle counts nothing done.
JobCounts counts_read(int mode);
// The counters of a job over a selection of `listed` files: done only when every listed file
// was (and, for a bundle, its output exists); a failure always counts at least one item.
JobCounts counts_read_listed(int mode, bool bundle, uint32_t listed);
// Adds one selection's counters to a run's.
void counts_add(JobCounts *total, const JobCounts &c);

// What the result line says.
enum ResultKind {
    RESULT_DONE,             // "N files done"
    RESULT_PARTIAL,          // "N done, M stopped"
    RESULT_STOPPED,          // the user stopped it
    RESULT_ENCRYPT_FAILED,   // the failures from here on sound the asterisk in the window
    RESULT_NOT_DECRYPTED,
    RESULT_NOT_ERASED,       // an erase that failed with a known reason
    RESULT_DAMAGED,
    RESULT_RETRY,
};
ResultKind result_kind(int mode, const JobCounts &c);
bool result_is_failure(ResultKind kind);

// How a front end lays out the counts: the width of each number, and what separates the done
// part from the stopped part.
struct ResultStyle {
    int width;
    const char *separator;
};
extern const ResultStyle RESULT_STATUS_LINE;   // the window's status field
extern const ResultStyle RESULT_ONE_LINE;      // a line of the command-line tool
// The result of job `mode` as text (Shift-JIS).
void result_text(int mode, const JobCounts &c, const ResultStyle &style, char *out, size_t size);

// The factor by which wiping after the work multiplies the progress total: an encrypt or
// decrypt job that wipes its sources makes `randomflag` more passes over them, erase makes those.
uint32_t progress_factor(int mode);
// The progress total of job `mode` over the pending selection, counters from zero.
void progress_start_selection(int mode);
// The progress total of job `mode` over the single file in `filepath`.
void progress_start_file(int mode);
