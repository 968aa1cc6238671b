// The bundle writer: the whole pending selection as one container, its folder entries first,
// then its file entries, written under a temporary name and put in place when complete.
#pragma once

// Names the bundle after the first selected item (`archivefilepath` receives the bundle's
// path), writes every listed folder and file into it and puts it in place. A failed member
// disposes of the unfinished bundle and counts each file not yet written as failed; a stop
// between members keeps the members written so far as a valid bundle. Returns true only when
// every listed folder and file went into a bundle that is now complete and flushed under its
// name.
bool bundle_write();
