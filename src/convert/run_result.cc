/*
 * Adds up the per-log reports of a run in one pass; a run with no reports gives all zeros.
 */
#include "convert/run_result.h"

namespace plimber {

RunTotals Totals(const RunResult& result) {
  RunTotals totals;
  for (const LogReport& report : result.Reports) {
    totals.MessagesWritten += report.MessagesWritten;
    totals.RepeatedNumbers += report.RepeatedNumbers;
    totals.KeptInCodePage += report.KeptInCodePage;
    totals.ArchiveReplacements += report.ArchiveReplacements;
    // The sums above are taken whatever the outcome, so a failed log reporting 3 written messages
    // adds 3 to MessagesWritten and 1 to Failed.
    switch (report.Outcome) {
      case LogOutcome::kConverted:
        ++totals.Converted;
        break;
      case LogOutcome::kSkipped:
        ++totals.Skipped;
        break;
      case LogOutcome::kFailed:
        ++totals.Failed;
        break;
    }
  }
  return totals;
}

}  // namespace plimber
