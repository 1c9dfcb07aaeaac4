#pragma once
// A program's picture folder copied into a scratch folder, to take a file away or spoil one.

#include <QDir>
#include <QFile>
#include <QString>

namespace korvel::teste {

// Copies <origem>/<pasta> into <destino>/<pasta>; true when every file was copied.
inline bool copia_figuras(const QString& origem, const QString& destino, const QString& pasta) {
    if (!QDir(destino).mkpath(pasta)) return false;
    const QDir de(origem + u'/' + pasta);
    for (const QString& f : de.entryList(QDir::Files))
        if (!QFile::copy(de.filePath(f), destino + u'/' + pasta + u'/' + f)) return false;
    return true;
}

// Replaces a picture with bytes that are no picture, or removes it when `conteudo` is empty.
inline bool estraga_figura(const QString& arquivo, const QByteArray& conteudo) {
    if (!QFile::remove(arquivo)) return false;
    if (conteudo.isEmpty()) return true;
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// Cuts a picture short: its first half stays, headers and all.
inline bool trunca_figura(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadWrite)) return false;
    return f.resize(f.size() / 2);
}

} // namespace korvel::teste
