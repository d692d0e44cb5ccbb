// The section's methods: the only code that changes the hand-over's queues
// (the rule is stated in handover.h).  What leaves them goes to the
// section's holder, or out to the caller as a Queue of its own.
#include "handover.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace vx::handover {

struct OpenBatch {
    PyObject* self;
    unsigned long thread;  // the thread running it
    std::vector<Deferred> draws;
};

struct State {
    std::unordered_map<PyObject*, Queue> queues;
    std::deque<PyObject*> order;     // controls in the order of their first queued call
    std::vector<Queue> round[3];     // calls a running round took and has not run yet
    std::vector<PyObject*> running;  // controls whose handed-over calls run now
    ToolkitHooks hooks[3];
    Tally tally[3];  // changed by Counted alone
    Marks marks;     // changed by Counted alone
    std::unordered_map<PyObject*, Shaping> shapes;
    std::vector<OpenBatch> batches;  // innermost last
    bool scheduled[3] = {false, false, false};
    bool inRound[3] = {false, false, false};
};

State* makeState(const State* from) {
    State* fresh = new State();
    if (from)
        for (int tk = 0; tk < 3; ++tk) fresh->hooks[tk] = from->hooks[tk];
    return fresh;
}

Counted::Counted(Tally& t, size_t bytes, Marks* marks, PyObject* self)
    : t_(&t), bytes_(bytes), marks_(marks), self_(self) {
    t.calls += 1;
    t.bytes += bytes;
    if (marks) (*marks)[self] += 1;
}

Counted& Counted::operator=(Counted&& o) noexcept {
    if (this != &o) {
        give();
        t_ = o.t_;
        bytes_ = o.bytes_;
        marks_ = o.marks_;
        self_ = o.self_;
        o.t_ = nullptr;
        o.marks_ = nullptr;
    }
    return *this;
}

void Counted::give() {
    if (!t_) return;
    t_->calls -= 1;
    t_->bytes -= bytes_;
    t_ = nullptr;
    if (!marks_) return;
    auto it = marks_->find(self_);
    if (it != marks_->end() && --it->second == 0) marks_->erase(it);
    marks_ = nullptr;
}

Section::Section() : s(sharedState()) {}

Section::~Section() {
    if (calls_.empty() && queues_.empty()) return;
    PyObject *et, *ev, *etb;  // finalizers run with no error pending
    PyErr_Fetch(&et, &ev, &etb);
    calls_.clear();
    queues_.clear();
    PyErr_Restore(et, ev, etb);
}

ToolkitHooks Section::hooks(Toolkit tk) const { return s.hooks[tk]; }

void Section::setHooks(Toolkit tk, const ToolkitHooks& h) { s.hooks[tk] = h; }

// ---------------------------------------------------------------- private

Queue& Section::queueFor(PyObject* self, Toolkit tk) {
    auto it = s.queues.find(self);
    if (it == s.queues.end()) {
        it = s.queues.emplace(self, Queue(py::reinterpret_borrow<py::object>(self), tk)).first;
        s.order.push_back(self);
    }
    return it->second;
}

Queue* Section::queue(PyObject* self) {
    auto it = s.queues.find(self);
    return it == s.queues.end() ? nullptr : &it->second;
}

Calls::iterator Section::at(Queue& q, const Ticket* t) {
    auto p = q.calls.begin();
    while (p != q.calls.end() && p->ticket.get() != t) ++p;
    return p;
}

void Section::drop(Calls& from, const Calls::iterator& p) {
    calls_.push_back(std::move(*p));
    from.erase(p);
}

void Section::dropQueue(PyObject* self) {
    auto it = s.queues.find(self);
    if (it != s.queues.end()) {
        queues_.push_back(std::move(it->second));
        s.queues.erase(it);
    }
    for (auto k = s.order.begin(); k != s.order.end(); ++k) {
        if (*k == self) {
            s.order.erase(k);
            return;
        }
    }
}

// Whether newer takes the place of old: a SHOW call of the same method
// (and panel), whose worker does not wait for it to run.
static bool takesPlaceOf(const Pending& newer, const Pending& old) {
    return newer.kind == SHOW && old.kind == SHOW && !old.waitsRun && old.method == newer.method &&
           old.panel.same(newer.panel);
}

// The call p takes the place of: queued, or taken by a running round and not
// yet begun (null: none).
const Pending* Section::replaced(PyObject* self, Toolkit tk, const Pending& p) {
    if (p.kind != SHOW) return nullptr;
    if (Queue* q = queue(self))
        for (const Pending& c : q->calls)
            if (takesPlaceOf(p, c)) return &c;
    for (Queue& r : s.round[tk])
        if (r.self.ptr() == self)
            for (const Pending& c : r.calls)
                if (takesPlaceOf(p, c)) return &c;
    return nullptr;
}

Shaping& Section::shaping(PyObject* self) {
    if (s.shapes.size() >= MAX_SHAPES && !s.shapes.count(self))
        for (auto it = s.shapes.begin(); it != s.shapes.end();)  // controls with nothing queued start anew
            it = s.queues.count(it->first) ? std::next(it) : s.shapes.erase(it);
    return s.shapes[self];
}

// Whether block n of self is finished: its calls take the place of older ones.
static bool finishedBlock(const std::unordered_map<PyObject*, Shaping>& shapes, PyObject* self, uint64_t n) {
    auto it = shapes.find(self);
    return it == shapes.end() || n < it->second.number || it->second.finished();
}

// Drops the calls of blocks before `number` that calls of b take the place
// of, wherever they wait.
void Section::dropOlder(PyObject* self, Toolkit tk, const Block& b, uint64_t number) {
    auto dropIn = [&](Calls& calls) {
        for (auto c = calls.begin(); c != calls.end();) {
            if (c->block < number && Block::member(*c) && !c->waitsRun && b.has(*c)) {
                calls_.push_back(std::move(*c));
                c = calls.erase(c);
            } else {
                ++c;
            }
        }
    };
    if (Queue* q = queue(self)) dropIn(q->calls);
    for (Queue& r : s.round[tk])
        if (r.self.ptr() == self) dropIn(r.calls);
}

// Each SHOW call of a finished block takes the place of the calls before it
// in calls it may replace.
void Section::collapse(PyObject* self, Calls& calls) {
    for (auto p = calls.begin(); p != calls.end();) {
        bool older = false;
        for (auto q = std::next(p); q != calls.end() && !older; ++q)
            older = takesPlaceOf(*q, *p) && finishedBlock(s.shapes, self, q->block);
        if (older) {
            calls_.push_back(std::move(*p));
            p = calls.erase(p);
        } else {
            ++p;
        }
    }
}

// Moves the calls of `from` into a queue of their own.
// Moves the first n calls of `from` into a queue of their own.
Queue Section::takeCalls(Queue& from, size_t n) {
    Queue q;
    q.self = from.self;
    q.tk = from.tk;
    for (; n > 0 && !from.calls.empty(); --n) {
        Pending& p = from.calls.front();
        if (p.ticket) p.ticket->stage = Stage::taken;
        q.calls.push_back(std::move(p));
        from.calls.pop_front();
    }
    return q;
}

// Where the calls of self's unfinished block begin in q (its size: none
// held): the block waits for its rest MAX_HELD from the first round that
// leaves it (a slow GUI thread does not spend the wait before it looks).
size_t Section::heldFrom(PyObject* self, const Queue& q) {
    auto it = s.shapes.find(self);
    if (it == s.shapes.end() || it->second.finished()) return q.calls.size();
    auto now = Clock::now();
    if (it->second.left == Clock::time_point{}) it->second.left = now;
    if (now - it->second.left >= MAX_HELD) return q.calls.size();
    size_t i = 0;
    while (i < q.calls.size() && q.calls[i].block < it->second.number) ++i;
    return i;
}

bool Section::anyQueued(Toolkit tk) const {
    for (auto& q : s.queues)
        if (q.second.tk == tk && !q.second.calls.empty()) return true;
    return false;
}

// ---------------------------------------------------------------- worker

Room Section::room(PyObject* self, Toolkit tk, const Pending& p) {
    Room r;
    Queue* q = queue(self);
    r.queued = q ? q->calls.size() : 0;
    size_t calls = r.queued, bytes = s.tally[tk].bytes;
    // the call it takes the place of: once its block is finished
    bool finished = true;
    auto sh = s.shapes.find(self);
    if (sh != s.shapes.end() && Block::member(p)) {
        Block open = sh->second.open, shape = sh->second.shape;
        if (open.has(p)) shape = std::exchange(open, Block());
        open.note(p);
        finished = open.covers(shape);
    }
    const Pending* old = finished ? replaced(self, tk, p) : nullptr;
    if (old) {
        bool inQueue = false;
        if (q)
            for (const Pending& c : q->calls) inQueue = inQueue || &c == old;
        calls -= inQueue ? 1 : 0;
        bytes -= old->bytes;
    }
    r.full = calls >= MAX_PENDING || (bytes > 0 && bytes + p.bytes > MAX_BYTES);
    return r;
}

bool Section::push(PyObject* self, Toolkit tk, Pending&& p) {
    Shaping& sh = shaping(self);
    if (Block::member(p)) {
        if (sh.open.has(p)) {  // the open block is finished: p begins the next
            dropOlder(self, tk, sh.open, sh.number);
            sh.shape = std::exchange(sh.open, Block());
            sh.number += 1;
        }
        if (sh.open.empty()) sh.left = {};
        p.block = sh.number;
        sh.open.note(p);
    } else {
        p.block = sh.number;
    }
    if (Block::member(p) && sh.finished()) dropOlder(self, tk, sh.open, sh.number);
    p.counted = Counted(s.tally[tk], p.bytes, p.redefines ? &s.marks : nullptr, self);
    Queue& q = queueFor(self, tk);
    q.calls.push_back(std::move(p));
    return askRound(tk);
}

bool Section::queued(PyObject* self, const Ticket* t) {
    Queue* q = queue(self);
    return q && at(*q, t) != q->calls.end();
}

void Section::detach(PyObject* self, const Ticket* t) {
    if (Queue* q = queue(self)) {
        auto me = at(*q, t);
        if (me != q->calls.end()) me->ticket.reset();
    }
}

size_t Section::withdraw(PyObject* self, const Ticket* t) {
    Queue* q = queue(self);
    if (!q) return 0;
    auto me = at(*q, t);
    size_t n = static_cast<size_t>(me - q->calls.begin());
    if (me != q->calls.end()) drop(q->calls, me);
    if (q->calls.empty()) dropQueue(self);
    return n;
}

// ---------------------------------------------------------------- GUI thread

RoundStart Section::beginRound(Toolkit tk) {
    RoundStart r;
    if (s.inRound[tk]) return r;  // a round runs: the calls wait for the next one
    r.begun = true;
    s.scheduled[tk] = true;  // calls queued during the round wait for the next one
    s.inRound[tk] = true;
    std::deque<PyObject*> order, kept;
    order.swap(s.order);
    for (PyObject* k : order) {
        auto it = s.queues.find(k);
        if (it == s.queues.end()) continue;
        Queue& q = it->second;
        if (q.tk == tk) {
            size_t held = heldFrom(k, q);
            if (held > 0) {
                s.round[tk].push_back(takeCalls(q, held));
                r.calls += held;
            }
            if (!q.calls.empty()) {  // an unfinished block waits for its rest
                kept.push_back(k);
                continue;
            }
            queues_.push_back(std::move(q));
            s.queues.erase(it);
            continue;
        }
        kept.push_back(k);
    }
    s.order.swap(kept);
    r.queues = s.round[tk].size();
    return r;
}

Queue Section::roundQueue(Toolkit tk, size_t i) {
    Queue q;
    if (i >= s.round[tk].size()) return q;
    Queue& r = s.round[tk][i];
    q.self = r.self;  // the round's queue keeps its control: endRound orders by it
    q.tk = r.tk;
    q.calls.swap(r.calls);
    return q;
}

Queue Section::restOfBlock(PyObject* self, const Block& block) {
    Queue q;
    Queue* mine = queue(self);
    if (!mine) return q;
    q.self = mine->self;
    q.tk = mine->tk;
    Block seen = block;
    while (!mine->calls.empty() && seen.continues(mine->calls.front())) {
        Pending& p = mine->calls.front();
        seen.note(p);
        if (p.ticket) p.ticket->stage = Stage::taken;
        q.calls.push_back(std::move(p));
        mine->calls.pop_front();
    }
    if (mine->calls.empty()) dropQueue(self);
    return q;
}

void Section::restoreRoundQueue(Toolkit tk, size_t i, Queue&& q) {
    if (i < s.round[tk].size())
        s.round[tk][i] = std::move(q);
    else
        queues_.push_back(std::move(q));
}

void (*Section::endRound(Toolkit tk, size_t next))() {
    std::vector<Queue> round;
    round.swap(s.round[tk]);
    // The next round begins with the controls this one did not reach, then
    // the others as they queued, the ones this round ran last.
    std::deque<PyObject*> first, ran;
    for (size_t i = 0; i < round.size(); ++i) {
        Queue& q = round[i];
        PyObject* k = q.self.ptr();
        if (!k) continue;
        (i < next ? ran : first).push_back(k);
        if (!q.calls.empty()) {  // back in front of the calls queued meanwhile
            auto it = s.queues.find(k);
            if (it == s.queues.end()) it = s.queues.emplace(k, Queue(q.self, tk)).first;
            for (auto p = q.calls.rbegin(); p != q.calls.rend(); ++p) {
                if (p->ticket) p->ticket->stage = Stage::queued;
                it->second.calls.push_front(std::move(*p));
            }
            collapse(k, it->second.calls);
        }
        queues_.push_back(std::move(q));
    }
    std::deque<PyObject*> order;
    std::unordered_set<PyObject*> placed(ran.begin(), ran.end());
    auto place = [&](PyObject* k) {
        if (s.queues.count(k) && placed.insert(k).second) order.push_back(k);
    };
    for (PyObject* k : first) place(k);
    for (PyObject* k : s.order) place(k);
    for (PyObject* k : ran) {
        placed.erase(k);
        place(k);
    }
    s.order.swap(order);
    s.inRound[tk] = false;
    s.scheduled[tk] = false;
    if (!anyQueued(tk) || !s.hooks[tk].later) return nullptr;
    s.scheduled[tk] = true;
    return s.hooks[tk].later;
}

Queue Section::takeAllOf(PyObject* self) {
    Queue q;
    if (s.queues.empty() && s.round[0].empty() && s.round[1].empty() && s.round[2].empty()) return q;
    for (PyObject* k : s.running)
        if (k == self) return q;  // a handed-over call of self runs: its own calls go on
    for (auto& round : s.round) {
        for (Queue& r : round) {
            if (r.self.ptr() == self && !r.calls.empty()) {
                q = takeCalls(r);
                break;
            }
        }
    }
    if (Queue* mine = queue(self)) {
        Queue more = takeCalls(*mine);
        dropQueue(self);
        if (!q.self) q.self = more.self, q.tk = more.tk;
        for (Pending& p : more.calls) q.calls.push_back(std::move(p));
        queues_.push_back(std::move(more));
    }
    return q;
}

void Section::enterRunning(PyObject* self) { s.running.push_back(self); }

void Section::leaveRunning() { s.running.pop_back(); }

bool Section::running(PyObject* self) const {
    for (PyObject* k : s.running)
        if (k == self) return true;
    return false;
}

// ---------------------------------------------------------------- rounds

bool Section::askRound(Toolkit tk) {
    if (!s.hooks[tk].schedule || s.scheduled[tk] || s.inRound[tk]) return false;
    s.scheduled[tk] = true;
    return true;
}

void Section::unschedule(Toolkit tk) { s.scheduled[tk] = false; }

size_t Section::pendingCalls(PyObject* self) const {
    size_t n = 0;
    for (auto& q : s.queues)
        if (!self || q.first == self) n += q.second.calls.size();
    for (auto& round : s.round)
        for (const Queue& q : round)
            if (!self || q.self.ptr() == self) n += q.calls.size();
    return n;
}

size_t Section::redefining(PyObject* self) const {
    auto it = s.marks.find(self);
    return it == s.marks.end() ? 0 : it->second;
}

Tally Section::tally(Toolkit tk) const { return s.tally[tk]; }

// ---------------------------------------------------------------- batches

size_t Section::openBatch(PyObject* self) {
    s.batches.push_back(OpenBatch{self, PyThread_get_thread_ident(), {}});
    return s.batches.size() - 1;
}

bool Section::defer(PyObject* self, void (*draw)(py::handle)) {
    unsigned long me = PyThread_get_thread_ident();
    for (auto b = s.batches.rbegin(); b != s.batches.rend(); ++b) {
        if (b->self != self || b->thread != me) continue;
        for (const Deferred& d : b->draws)
            if (d.draw == draw) return true;
        b->draws.push_back(Deferred{py::reinterpret_borrow<py::object>(self), draw});
        return true;
    }
    return false;
}

std::vector<Deferred> Section::closeBatch(size_t depth) {
    std::vector<Deferred> out;
    for (size_t i = depth; i < s.batches.size(); ++i)
        for (Deferred& d : s.batches[i].draws) out.push_back(std::move(d));
    if (depth < s.batches.size()) s.batches.erase(s.batches.begin() + long(depth), s.batches.end());
    return out;
}

}  // namespace vx::handover
