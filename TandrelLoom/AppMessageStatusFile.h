#pragma once

#include <QString>

// The status file an unattended image run leaves for the script that polls
// it: "completed" when every picture of the run was written, else "Failed",
// with no line end. It lies beside the image path ("workingstatus.txt"),
// unless TANDREL_STATUS_FILE names another file.
class AppMessageStatusFile {
public:
    static constexpr const char* kFileName = "workingstatus.txt";
    static constexpr const char* kPathVariable = "TANDREL_STATUS_FILE";

    // For a folder (an existing one, or a path ending in "/") the file lies
    // inside it; for a picture, beside it.
    static QString PathFor(const QString& imagePath);
    // Replaces the file's contents; false when it could not be written. The
    // folder is not created.
    static bool Write(const QString& imagePath, bool completed);
};
