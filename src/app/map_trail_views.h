#pragma once
// The map editors that draw the engine's trail: each is handed the trail's points when
// they change and repaints when it shows them. Whether an editor shows the trail is its
// user's choice, kept by editor name in the settings.

#include <QMap>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class MapTrail;
class TabModel;

class MapTrailViews : public QObject {
    Q_OBJECT
public:
    using Editor = std::pair<QString, TabModel *>; // settings name, editor
    MapTrailViews(MapTrail &trail, std::vector<Editor> editors, QObject *parent = nullptr);
    ~MapTrailViews() override;

    // The link's state after every tick: losing it forgets the trail (it would end nowhere
    // on the map); while there is none, samples from elsewhere (a replay) keep theirs.
    void setConnected(bool connected);

    // Editor name -> shown (1) or not (0).
    QMap<QString, int> shown() const;
    void setShown(const QMap<QString, int> &choices);

private:
    void update();
    MapTrail &m_trail;
    std::vector<Editor> m_editors;
    bool m_connected = false;
};
