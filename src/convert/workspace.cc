/*
 * Assigns fresh objects and swaps with empty strings, because clear() alone may keep the capacity.
 */
#include "convert/workspace.h"

namespace plimber {

void Workspace::Release() {
  Log = LogBuffer();
  Fields = MessageFields();
  LineColumns = Columns();
  std::string().swap(BodyCopy);
  std::string().swap(Composed);
  Replies = ReplyChains();
  Ancestors = std::vector<Ancestor>();
  Dates = MessageDates();
  LentDate = {};
}

}  // namespace plimber
