#pragma once

// Steps of long loads and saves on the application's progress display;
// nothing while the application has none (tools, tests).
namespace Tandrel {

// The step's text, translated in the context, and the percentage done.
void ReportProgress(const char* context, const char* text, int percent);
// The percentage done; the step's text stays.
void ReportPercent(int percent);

}  // namespace Tandrel
