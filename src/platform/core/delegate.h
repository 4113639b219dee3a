#pragma once
// Multicast events: subscribers run synchronously, in the order they subscribed; raising an
// event without subscribers does nothing. Subscribing returns a token that unsubscribes.
// A subscriber may subscribe or unsubscribe others while the event is raised: the raise walks
// the list as it was when it began, and skips handlers removed meanwhile.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class Delegate {
public:
    using Handler = std::function<void(Args...)>;
    /// Names one subscription; 0 never names one.
    using Token = uint64_t;

    /// Adds `handler` at the end of the list. Returns its token.
    Token Subscribe(Handler handler) {
        Token t = nextToken_++;
        entries_.push_back(std::make_shared<Entry>(Entry{t, std::move(handler), true}));
        return t;
    }
    /// Removes the subscription `token`; unknown and stale tokens are ignored.
    void Unsubscribe(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token != token) continue;
            (*it)->live = false;
            entries_.erase(it);
            return;
        }
    }
    /// Calls every subscriber in subscription order.
    void Raise(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }
    void operator()(Args... args) const { Raise(args...); }
    /// Number of subscribers.
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
};
