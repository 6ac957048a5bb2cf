#pragma once
// Pictures and media files chosen in the question editor are stored by bare
// name and looked up later in their kind's folder of the program folder, so a
// file chosen elsewhere is copied into that folder first.
#include "host/config/program_folder.h"

#include <QString>

struct MediaCopy {
    QString name;      // the bare name to store; empty on failure
    bool copied = false;
    bool renamed = false; // another file already had the name: stored as "name (n).ext"
    QString error;        // why the file could not be brought in
};

// Brings source into folder (relative to the program folder):
// - a file already inside that folder is used as it is;
// - a file with the same name and the same content there is reused;
// - a different file with that name is never overwritten: the copy gets the
//   first free name "stem (2).ext", "stem (3).ext" ...;
// - otherwise the file is copied (to a temporary name, then renamed).
MediaCopy bringIntoFolder(const ProgramFolder &folder, const QString &relativeFolder, const QString &source);
