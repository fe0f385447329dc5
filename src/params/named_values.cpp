/*
 * Turns an image into lists of display values under the field table's names and compares two
 * images through those lists. fieldsByName groups the fields once, namedValues converts each group
 * for one image, and parameterDifferences walks two such results side by side.
 */
#include "params/named_values.h"

#include <algorithm>

MapUnits mapUnits(const FieldDef &f, const ParamImage &image) {
    // The unit hangs on the map's first offset. The servo curve also needs the image, because its
    // percent byte decides whether a stored unit counts as 1 or as kServoMillivoltsPerUnit.
    switch (f.offset) {
    case AdrbRpmAdv:
    case AdrbServoRpm:
        return MapUnits{kRpmPerUnit, false, 1};
    case AdrbAdvance:
        return MapUnits{1, true, kAdvanceRpmCount};
    case AdrbServoMv:
        return MapUnits{image[AdrbServoPercent] ? 1 : kServoMillivoltsPerUnit, false, 1};
    default:
        return MapUnits{1, false, 1};
    }
}

std::int32_t mapValue(const MapUnits &u, std::uint8_t stored) {
    // A signed byte ignores perUnit: stored 0xFB shows as -5.
    return u.signedByte ? static_cast<std::int8_t>(stored) : stored * u.perUnit;
}

const NamedFields &fieldsByName() {
    // Built on the first call and then kept. The entries point into the vector behind
    // fieldTable(), so that vector must stay in place unchanged.
    static const NamedFields names = [] {
        NamedFields table;
        for (const FieldDef &f : fieldTable()) {
            const QString name = QString::fromLatin1(f.name);
            // The linear search keeps names in first-seen order, which a sorted container would
            // lose.
            auto it = std::find_if(table.begin(), table.end(),
                                   [&name](const auto &n) { return n.first == name; });
            if (it == table.end())
                table.push_back({name, {&f}});
            else
                it->second.push_back(&f);
        }
        return table;
    }();
    return names;
}

std::vector<NamedValues> namedValues(const ParamImage &image) {
    std::vector<NamedValues> out;
    for (const auto &[name, fields] : fieldsByName()) {
        NamedValues n;
        n.name = name;
        for (const FieldDef *f : fields) {
            if (f->kind == FieldKind::Map) {
                const MapUnits u = mapUnits(*f, image);
                n.map = true;
                n.columns = u.columns;
                for (int i = 0; i < f->count; ++i)
                    n.values.push_back(mapValue(u, image[size_t(f->offset + i)]));
            } else {
                n.values.push_back(f->toDisplay(image));
            }
        }
        out.push_back(std::move(n));
    }
    return out;
}

std::vector<ParamDifference> parameterDifferences(const ParamImage &a, const ParamImage &b) {
    std::vector<ParamDifference> out;
    const std::vector<NamedValues> va = namedValues(a);
    const std::vector<NamedValues> vb = namedValues(b);
    // Both lists come from the same grouping, so equal positions mean the same parameter. Each
    // image converts its servo curve by its own percent byte, so a and b can be in different
    // units.
    for (size_t n = 0; n < va.size() && n < vb.size(); ++n) {
        const NamedValues &x = va[n];
        const NamedValues &y = vb[n];
        for (size_t i = 0; i < x.values.size() && i < y.values.size(); ++i) {
            if (x.values[i] == y.values[i])
                continue;
            ParamDifference d;
            d.name = x.name;
            d.index = static_cast<int>(i);
            d.count = static_cast<int>(x.values.size());
            d.map = x.map;
            if (x.map) {
                // In the advance map, with ten columns, index 23 gives row 2 and column 3.
                d.row = x.columns > 1 ? static_cast<int>(i) / x.columns : -1;
                d.column = static_cast<int>(i) % std::max(1, x.columns);
            }
            d.a = x.values[i];
            d.b = y.values[i];
            out.push_back(d);
        }
    }
    return out;
}
