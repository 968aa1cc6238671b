// Runs one job over the pending selection: a bundle, or every listed file on its own, then the
// wrap-up (wiping a bundle's sources, removing emptied folders, recreating the tree).
#pragma once

enum { JOB_ENCRYPT = 1, JOB_DECRYPT = 2, JOB_ERASE = 4 };

// Runs the job `mode` over the pending selection. The items its walk skipped (`skipsuu`) count
// as failed items of the job, so they keep the sources and folders in place as any failure does.
void zelkofukugou(int mode);
