#pragma once
// A list of listeners told what changed (a bit set of kNotice* values), so that whoever
// shows a map follows its document and view without polling them.

#include <functional>
#include <utility>
#include <vector>

class Notifier {
public:
    using Listener = std::function<void(int what)>;

    // Returns an id for unsubscribe.
    int subscribe(Listener listener) {
        m_listeners.emplace_back(m_next, std::move(listener));
        return m_next++;
    }
    void unsubscribe(int id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (it->first == id) {
                m_listeners.erase(it);
                return;
            }
        }
    }
    void notify(int what) const {
        // A copy: a listener may subscribe or unsubscribe while being told.
        const auto listeners = m_listeners;
        for (const auto &entry : listeners) {
            entry.second(what);
        }
    }

private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_next = 1;
};
