// A worker's blocks of replacing calls into one control (Block in
// handover.h): what a round runs together and what a queued call finishes.
#include "handover.h"

namespace vx::handover {

bool Block::has(const Pending& p) const {
    for (const auto& k : ran_)
        if (k.first == p.method && k.second.same(p.panel)) return true;
    return false;
}

bool Block::continues(const Pending& p) const { return member(p) && !has(p) && (ran_.empty() || p.block == number_); }

bool Block::covers(const Block& shape) const {
    for (const auto& k : shape.ran_) {
        bool in = false;
        for (const auto& m : ran_) in = in || (m.first == k.first && m.second.same(k.second));
        if (!in) return false;
    }
    return true;
}

void Block::note(const Pending& p) {
    if (!member(p)) return;
    ran_.emplace_back(p.method, p.panel);
    number_ = p.block;
}

}  // namespace vx::handover
