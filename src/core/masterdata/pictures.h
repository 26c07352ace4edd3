#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace fm {

struct Session;

// Goods pictures are kept under a key made from the goods name (ScrambleText with the
// empty key), so a renamed goods keeps its picture under the old name's key. Single-user
// mode keeps the raw image bytes in the file pic/<key>.zhi of the program folder; the
// shared database keeps them in 文件 (编号 = key).
QString PictureKey(const QString &goodsName);

// Whether the bytes are a JPEG or BMP image, the two formats the editor accepts.
bool IsStorablePicture(const QByteArray &bytes);

// Stores the picture; false when one exists and `overwrite` is not set, or on a write
// error.
bool SaveGoodsPicture(Session &session, const QString &key, const QByteArray &bytes,
                      bool overwrite);
std::optional<QByteArray> LoadGoodsPicture(Session &session, const QString &key);
bool DeleteGoodsPicture(Session &session, const QString &key);

} // namespace fm
