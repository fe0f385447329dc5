/*
 * Passes the points of one shared trail to a fixed list of editors. A change of the trail copies
 * its points into each editor's view, and a repaint notice goes out only where the trail is
 * visible.
 */
#include "app/map_trail_views.h"

#include "datalog/map_trail.h"
#include "mapmodel/tab_model.h"

MapTrailViews::MapTrailViews(MapTrail &trail, std::vector<Editor> editors, QObject *parent)
    : QObject(parent), m_trail(trail), m_editors(std::move(editors)) {
    for (const Editor &e : m_editors)
        e.second->view().trail.attached = true;
    connect(&m_trail, &MapTrail::changed, this, &MapTrailViews::update);
    update();
}

MapTrailViews::~MapTrailViews() {
    // Clears the points, the attached mark and the shown choice together. The editors are held as
    // plain pointers, so they must outlive this object.
    for (const Editor &e : m_editors)
        e.second->view().trail = TrailView();
}

void MapTrailViews::setConnected(bool connected) {
    if (m_connected && !connected)
        m_trail.reset();
    m_connected = connected;
}

QMap<QString, int> MapTrailViews::shown() const {
    QMap<QString, int> out;
    for (const Editor &e : m_editors)
        out.insert(e.first, e.second->view().trail.shown ? 1 : 0);
    return out;
}

void MapTrailViews::setShown(const QMap<QString, int> &choices) {
    for (const Editor &e : m_editors) {
        TrailView &t = e.second->view().trail;
        // An editor without an entry counts as not shown.
        const bool shown = choices.value(e.first, 0) != 0;
        if (t.shown != shown) {
            t.shown = shown;
            e.second->view().viewNotices().notify(kNoticeRepaint);
        }
    }
}

void MapTrailViews::update() {
    const std::vector<TrailPoint> points = m_trail.points();
    for (const Editor &e : m_editors) {
        TabView &view = e.second->view();
        // Hidden editors get the points too, so switching the trail on can draw it at once.
        view.trail.points = points;
        // Only a graph that shows the trail repaints for it.
        if (view.trail.shown && (view.viewMode & (kView2D | kView3D)))
            view.viewNotices().notify(kNoticeRepaint);
    }
}
