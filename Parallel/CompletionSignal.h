#pragma once

#include <cstddef>

#include <boost/signals2/signal.hpp>

namespace Parallel {

class PromiseBase;

// A signal that cannot be missed: a slot connected after its promise has completed is called at once. A slot
// connected while the promise completes may be called twice. Thread-safe.
class CompletionSignal {
 public:
  using Signal = boost::signals2::signal<void()>;
  using Slot = Signal::slot_type;
  using Combiner = Signal::combiner_type;

  // `state` must outlive the signal. Without one the signal counts as completed.
  explicit CompletionSignal(const PromiseBase* state = nullptr) : state_(state) {}

  // Drops whatever the slot throws when it is called at once.
  boost::signals2::connection Connect(const Slot& slot);

  void Disconnect(const Signal::group_type& group) { signal_.disconnect(group); }
  void DisconnectAll() { signal_.disconnect_all_slots(); }
  bool IsEmpty() const { return signal_.empty(); }
  std::size_t SlotCount() const { return signal_.num_slots(); }
  void Fire() { signal_(); }
  Combiner GetCombiner() const { return signal_.combiner(); }
  void SetCombiner(const Combiner& combiner) { signal_.set_combiner(combiner); }

 private:
  const PromiseBase* const state_;
  Signal signal_;
};

}  // namespace Parallel
