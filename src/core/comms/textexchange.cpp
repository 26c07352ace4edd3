/*
 * Carries the text exchange of the command channel. ExchangeText opens a fresh Channel and sends
 * get_info with the account and the encoded size. It then waits for "220", sends the text with
 * SendCountedText and reads the reply through ReceiveReply. Both directions move counted text in
 * lines, and each line is answered with a 4-byte running byte count. ChannelHooks supplies status
 * lines, progress reports, timings, cancellation and the clock; any hook may be left empty.
 */
#include "textexchange.h"

#include "core/common/gbk.h"
#include "messages.h"
#include "wireformat.h"

namespace fm::comms {

namespace msg = messages;

void ChannelHooks::tell(const QString &text) const
{
    if (status)
        status(text);
}

void ChannelHooks::report(qint64 kind, qint64 maximum, qint64 position) const
{
    if (progress)
        progress(kind, maximum, position);
}

QString ChannelHooks::timeStamp() const
{
    const QDateTime time = now ? now() : QDateTime::currentDateTime();
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString AccountFields(const ChannelEndpoint &endpoint)
{
    return Field(QStringLiteral("user"), endpoint.userName)
           + Field(QStringLiteral("pass"), endpoint.password);
}

std::optional<qint64> CheckedLength(const QString &text, qint64 maximum)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong fails on empty or non-numeric text, so "", "12a" and "-1" all give nothing, as
    // does any value above maximum.
    if (!ok || value < 0 || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<QByteArray> ReceiveCountedText(Channel &channel, const ChannelHooks &hooks,
                                             qint64 length, bool reportProgress)
{
    QByteArray received;
    while (received.size() < length) {
        // Each line may hold at most the bytes still owed, so a line that would pass the announced
        // length fails the channel: with length 10 and 6 bytes received, the next line may carry
        // 4.
        const auto line = channel.readLineBytes(qsizetype(length - received.size()));
        // An empty line would let a server keep the loop going without end.
        if (!line || line->isEmpty())
            return std::nullopt;
        received += *line;
        // The acknowledgement is the running total, not the length of the line just read.
        if (!channel.sendInt(qint32(received.size())))
            return std::nullopt;
        if (reportProgress)
            hooks.report(kReceivingText, length, received.size());
    }
    return received;
}

namespace {

// Sends the text in acknowledged lines; false when the exchange broke off.
bool SendCountedText(Channel &channel, const GbkText &text)
{
    const qsizetype total = text.bytes().size();
    qsizetype position = 0;
    while (position < total) {
        // Cuts the next line, starting at position, at the end chunkEnd picks for a limit of
        // kTextLineBytes; CR LF is added on the wire.
        const qsizetype end = text.chunkEnd(position, kTextLineBytes);
        if (!channel.sendBytes(text.bytes().sliced(position, end - position) + "\r\n"))
            return false;
        const std::optional<qint32> acknowledged = channel.readInt();
        // The count must move forward and cannot pass what was sent.
        if (!acknowledged || *acknowledged <= position || *acknowledged > end)
            return false;
        // Resuming at the acknowledged count resends any bytes the server did not count: for a
        // 100-byte line sent from 0 and acknowledged with 60, the next line starts at byte 60.
        position = *acknowledged;
    }
    return true;
}

QString ReceiveReply(Channel &channel, const ChannelHooks &hooks)
{
    const QString offer = channel.readLine();
    // The server must first offer the reply with cmd=send_txt; anything else means there is no
    // reply text.
    if (FieldValue(offer, QStringLiteral("cmd")) != QStringLiteral("send_txt"))
        return {};
    if (!channel.sendLine(QStringLiteral("cmd=begin|<-")))
        return {};
    const QString sizeText = FieldValue(offer, QStringLiteral("size"));
    // A missing size field is read as length 0, so no line is received and the reply is empty.
    const std::optional<qint64> length =
        sizeText.isEmpty() ? std::optional<qint64>(0) : CheckedLength(sizeText, kMaxTextBytes);
    if (!length)
        return {};
    hooks.tell(msg::kTextReceiving + hooks.timeStamp());
    hooks.report(kReceivingText, *length, 0);
    const std::optional<QByteArray> received = ReceiveCountedText(channel, hooks, *length, true);
    if (!received)
        return {};
    hooks.tell(msg::kTextReceived + hooks.timeStamp());
    hooks.tell(QString::number(received->size()) + QLatin1Char('/') + QString::number(*length));
    return DecodeLineBreaks(FromGbk(*received));
}

} // namespace

QString ExchangeText(const ChannelEndpoint &endpoint, const ChannelHooks &hooks,
                     const QString &text)
{
    Channel channel(hooks.timings, hooks.cancelled);
    if (!channel.open(endpoint.host, endpoint.port)) {
        hooks.tell(msg::kConnectFailed);
        return {};
    }
    const GbkText encoded(EncodeLineBreaks(text));
    // These limits are checked after connecting: for an oversized text, or an account value
    // IsPlainFieldValue rejects, nothing is sent and the connection closes as the channel goes out
    // of scope.
    if (encoded.bytes().size() > kMaxTextBytes || !IsPlainFieldValue(endpoint.userName)
        || !IsPlainFieldValue(endpoint.password))
        return {};
    channel.sendLine(QStringLiteral("cmd=get_info|<-") + AccountFields(endpoint)
                     + Field(QStringLiteral("size"), QString::number(encoded.bytes().size())));
    QString accepted = channel.readLine();
    if (FieldValue(accepted, QStringLiteral("cmd")) != QStringLiteral("220"))
        return accepted;
    // The "ok" line answers the acceptance before the text lines start.
    if (!channel.sendLine(QStringLiteral("ok")) || !SendCountedText(channel, encoded))
        return {};
    return ReceiveReply(channel, hooks);
}

} // namespace fm::comms
