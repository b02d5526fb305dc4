#include "uSimCtrlState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonArray codesToJson(const std::set<int> &codes)
{
    QJsonArray a;
    for (int c : codes)
        a.append(c);
    return a;
}

std::set<int> codesFromJson(const QJsonValue &v)
{
    std::set<int> out;
    for (const QJsonValue &c : v.toArray())
        out.insert(c.toInt());
    return out;
}

} // namespace

TSimCtrlState TSimCtrlState::Default(const QString &proto, uint64_t id, int nozzles)
{
    TSimCtrlState s;
    s.proto = proto;
    s.id = id;
    const bool n2 = s.Is2N();
    s.readOnly = n2 ? std::set<int>{49, 66, 67, 70, 300, 323} : std::set<int>{66, 67, 72, 300, 323};
    s.calib = n2 ? std::set<int>{75, 76, 673, 708} : std::set<int>{52, 75, 76, 673, 708};
    s.hidden = {{"TARIROVKA", "8"}, {"WIDEDOSE", "0"}, {"DISCRMODE", "1"}, {"SUMFIT", "1"}};
    for (int k = 0; k < nozzles; ++k) {
        TSimNozzle z;
        z.addr = k + 1;
        z.mode = 1;
        z.params = {
            {48, "1"},         {49, n2 ? "000000000000000" : "0"},
            {50, "1"},         {51, "0"},
            {52, "001"},       {53, "120"},
            {55, "10"},        {56, "3"},
            {57, "100"},       {60, "12"},
            {66, "00000"},     {67, "000"},
            {75, n2 ? "00010000" : "10000"},
            {76, "10000"},     {85, "001"},
            {96, "07"},        {100, "0000000000000"},
            {123, "000045100000"},
            {139, "99"},
            {300, "1.5"},      {323, "12345.67"},
            {443, "0"},        {673, "10000"},
            {708, "2.0875"},   {900, "0|0|7"},
            {1006, "-0.05"},
        };
        z.totalL = QString("%1").arg(123456 + k, 12, 10, QChar('0'));
        z.totalM = QString("%1").arg(654321 + k, 12, 10, QChar('0'));
        s.nozzles.push_back(z);
    }
    return s;
}

QString TSimCtrlState::Load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return file + ": " + f.errorString();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject())
        return file + ": " + pe.errorString();
    const QJsonObject o = doc.object();
    proto = o.value("proto").toString("2.0");
    if (proto != "2.0" && proto != "2N")
        return file + ": proto must be 2.0 or 2N";
    id = uint64_t(o.value("id").toDouble(1000));
    adminPass = uint32_t(o.value("adminPass").toDouble(0));
    calibPass = uint32_t(o.value("calibPass").toDouble(0));
    readOnly = codesFromJson(o.value("readOnly"));
    calib = codesFromJson(o.value("calib"));
    hidden.clear();
    for (const QJsonValue &h : o.value("hidden").toArray())
        hidden.emplace_back(h.toObject().value("name").toString(), h.toObject().value("value").toString());
    nozzles.clear();
    for (const QJsonValue &v : o.value("nozzles").toArray()) {
        const QJsonObject n = v.toObject();
        TSimNozzle z;
        z.addr = n.value("addr").toInt(1);
        z.mode = n.value("mode").toInt(1);
        z.totalL = n.value("totalL").toString(z.totalL);
        z.totalM = n.value("totalM").toString(z.totalM);
        const QJsonObject params = n.value("params").toObject();
        for (auto it = params.begin(); it != params.end(); ++it) {
            bool ok = false;
            const int code = it.key().toInt(&ok);
            if (!ok)
                return file + ": parameter code " + it.key();
            z.params[code] = it.value().toString();
        }
        nozzles.push_back(z);
    }
    if (nozzles.empty())
        return file + ": no nozzles";
    return {};
}

QString TSimCtrlState::Save(const QString &file) const
{
    QJsonObject o;
    o["proto"] = proto;
    o["id"] = double(id);
    o["adminPass"] = double(adminPass);
    o["calibPass"] = double(calibPass);
    o["readOnly"] = codesToJson(readOnly);
    o["calib"] = codesToJson(calib);
    QJsonArray h;
    for (const auto &[name, value] : hidden)
        h.append(QJsonObject{{"name", name}, {"value", value}});
    o["hidden"] = h;
    QJsonArray ns;
    for (const TSimNozzle &z : nozzles) {
        QJsonObject params;
        for (const auto &[code, value] : z.params)
            params[QString::number(code)] = value;
        ns.append(QJsonObject{{"addr", z.addr}, {"mode", z.mode}, {"totalL", z.totalL}, {"totalM", z.totalM},
                              {"params", params}});
    }
    o["nozzles"] = ns;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file + ": " + f.errorString();
    const QByteArray bytes = QJsonDocument(o).toJson();
    if (f.write(bytes) != bytes.size())
        return file + ": " + f.errorString();
    return {};
}
