#include "Parallel/CompletionSignal.h"

#include "Parallel/Promise.h"

namespace Parallel {

boost::signals2::connection CompletionSignal::Connect(const Slot& slot) {
  // Connecting before looking leaves no moment in which a completion could pass unseen.
  boost::signals2::connection connection = signal_.connect(slot);
  if (state_ && !state_->IsDone()) return connection;
  try {
    slot();
  } catch (...) {
    // The caller is owed its connection, whatever the slot does.
  }
  return connection;
}

}  // namespace Parallel
