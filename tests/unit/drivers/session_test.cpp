// The request API's session logic against a scripted device in this process:
// answers matched by sequence number in any order, garbled answers, a peer
// that closes, time-outs, a silent peer, requests asked again after a lost
// answer, a link brought back, and a cancel.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <functional>
#include <thread>

#include "crc32.h"
#include "frame.h"
#include "request_api.h"
#include "session.h"

using namespace klv;

namespace {

class FakeDevice {
public:
    // `script` runs on the device's thread once the hello was answered
    // (or, with `answerHello` false, right after the accept).
    explicit FakeDevice(std::function<void(FakeDevice&)> script, bool answerHello = true)
        : acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), socket(io) {
        thread = std::thread([this, script, answerHello] {
            if (!Accept(answerHello)) return;
            script(*this);
        });
    }
    // Takes the next connection (the script may call it again after Close).
    bool Accept(bool answerHello = true) {
        asio::error_code ec;
        acceptor.accept(socket, ec);
        if (ec) return false;
        decoder = FrameDecoder();
        if (answerHello) {
            Frame hello = Receive(false);
            hello.type = FrameType::HelloAnswer;
            Send(hello);
        }
        return true;
    }
    ~FakeDevice() {
        asio::error_code ec;
        acceptor.close(ec);
        if (thread.joinable()) thread.join();
    }
    std::string Port() const { return std::to_string(acceptor.local_endpoint().port()); }

    // The next frame; a hello said again (the host says it again when its
    // answer is slow) is answered on the way, as a device does.
    Frame Receive(bool answerHellos = true) {
        Frame f;
        bool seqKnown = false;
        for (;;) {
            if (decoder.Next(f, seqKnown) == FrameDecoder::Result::Good) {
                if (!answerHellos || f.type != FrameType::Hello) return f;
                f.type = FrameType::HelloAnswer;
                Send(f);
                continue;
            }
            uint8_t buf[512];
            asio::error_code ec;
            const size_t n = socket.read_some(asio::buffer(buf), ec);
            if (ec) return Frame{};
            decoder.Feed(buf, n);
        }
    }
    void Send(const Frame& f) {
        std::vector<uint8_t> bytes;
        EncodeFrame(f, bytes);
        SendRaw(bytes);
    }
    void SendRaw(const std::vector<uint8_t>& bytes) {
        asio::error_code ec;
        asio::write(socket, asio::buffer(bytes), ec);
    }
    void Close() {
        asio::error_code ec;
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        socket.close(ec);
    }
    // Blocks until the client closes its end.
    void WaitForClientClose() {
        uint8_t buf[256];
        asio::error_code ec;
        while (!ec) socket.read_some(asio::buffer(buf), ec);
    }

private:
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    asio::ip::tcp::socket socket;
    FrameDecoder decoder;
    std::thread thread;
};

Frame AnswerTo(const Frame& request, int32_t status, std::vector<Value> values) {
    Frame a;
    a.type = FrameType::Answer;
    a.session = request.session;
    a.seq = request.seq;
    a.check = request.crc;
    a.status = status;
    a.values = std::move(values);
    return a;
}

// `answer` with a good CRC over a body that ends inside a long value.
std::vector<uint8_t> Garbled(const Frame& answer) {
    std::vector<uint8_t> encoded;
    EncodeFrame(answer, encoded);
    std::vector<uint8_t> body(encoded.begin() + 6, encoded.end() - 4);
    body.insert(body.end(), {'L', 1});
    const uint32_t crc = Crc32(body.data(), body.size());
    const uint8_t head[] = {0xA5, 0x4B, 0, uint8_t(body.size()), 0xFF, uint8_t(~body.size())};
    body.insert(body.begin(), std::begin(head), std::end(head));
    for (int i = 3; i >= 0; --i) body.push_back(uint8_t(crc >> (8 * i)));
    return body;
}

struct Client {
    KLV_HANDLE handle = nullptr;
    KLV_DEVICE device = nullptr;
    explicit Client(const std::string& port) {
        handle = api::CreateDeviceHandle(KLV_DEVICE_TCP);
        api::SetDeviceParam(handle, KLV_PARAM_HOST, "127.0.0.1");
        api::SetDeviceParam(handle, KLV_PARAM_PORT, port.c_str());
        device = api::OpenDevice(handle);
    }
    ~Client() { api::DestroyDeviceHandle(handle); }
    KLV_REQUEST Post(uint16_t param) {
        KLV_REQUEST r = api::CreateNumberedRequest(device, 700);
        api::PushValue(r, Value::Word(param));
        EXPECT_EQ(api::PostRequest(r, 0), KLV_OK);
        return r;
    }
};

}  // namespace

TEST(Session, AnswersInAnyOrderReachTheirRequests) {
    constexpr int kCount = 6;
    FakeDevice dev([](FakeDevice& d) {
        std::vector<Frame> got;
        for (int i = 0; i < kCount; ++i) got.push_back(d.Receive());
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            d.Send(AnswerTo(*it, 0, {Value::Long(static_cast<int32_t>(it->values.at(0).number) * 10)}));
        d.WaitForClientClose();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    std::vector<KLV_REQUEST> posted;
    for (int i = 0; i < kCount; ++i) posted.push_back(c.Post(static_cast<uint16_t>(i)));
    EXPECT_EQ(api::WaitForRequestCompleted(posted.front(), 5000), KLV_OK);
    EXPECT_EQ(api::GetRequestCount(c.device, KLV_COUNT_IN_FLIGHT), 0);
    for (int i = kCount - 1; i >= 0; --i) {
        KLV_REQUEST r = api::GetNextResponse(c.device);
        ASSERT_EQ(r, posted[i]);
        EXPECT_EQ(api::GetRequestStatus(r), KLV_OK);
        uint32_t v = 0;
        EXPECT_EQ(api::PopNumber(r, 'L', v), KLV_OK);
        EXPECT_EQ(v, static_cast<uint32_t>(i * 10));
        EXPECT_EQ(api::PopNumber(r, 'L', v), KLV_E_NO_VALUE);
        api::DestroyRequest(r);
    }
    EXPECT_EQ(api::GetNextResponse(c.device), nullptr);
}

TEST(Session, GarbledAnswerFailsOnlyItsOwnRequest) {
    FakeDevice dev([](FakeDevice& d) {
        const Frame a = d.Receive();
        const Frame b = d.Receive();
        d.SendRaw(Garbled(AnswerTo(a, 0, {})));
        d.Send(AnswerTo(b, 0, {Value::Byte(1)}));
        d.Send(AnswerTo(b, 0, {Value::Byte(2)}));  // a second answer is ignored
        d.WaitForClientClose();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    KLV_REQUEST a = c.Post(1);
    KLV_REQUEST b = c.Post(2);
    EXPECT_EQ(api::WaitForRequestCompleted(a, 5000), KLV_E_BAD_ANSWER);
    EXPECT_EQ(api::WaitForRequestCompleted(b, 5000), KLV_OK);
    uint32_t v = 0;
    EXPECT_EQ(api::PopNumber(a, 'L', v), KLV_E_ARGUMENT);  // no values of a failed request
    EXPECT_EQ(api::PopNumber(b, 'B', v), KLV_OK);
    EXPECT_EQ(v, 1u);
    api::DestroyRequest(a);
    api::DestroyRequest(b);
}

// The device closes and never comes back: once the reconnect time is over,
// the requests in flight and later posts fail with the closed-link code.
TEST(Session, PeerGoneForGoodFailsRequestsAfterTheReconnectTime) {
    FakeDevice dev([](FakeDevice& d) {
        d.Receive();
        d.Receive();
        d.Close();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    const int reconnect = 300;
    ASSERT_EQ(api::SetDeviceParam(c.handle, KLV_PARAM_RECONNECT, &reconnect), KLV_OK);
    KLV_REQUEST a = c.Post(1);
    KLV_REQUEST b = c.Post(2);
    EXPECT_EQ(api::WaitForRequestCompleted(a, 5000), KLV_E_CLOSED);
    EXPECT_EQ(api::GetRequestStatus(b), KLV_E_CLOSED);
    KLV_REQUEST late = api::CreateNumberedRequest(c.device, 1);
    EXPECT_EQ(api::PostRequest(late, 0), KLV_E_CLOSED);
    EXPECT_EQ(api::GetError(c.device), KLV_E_CLOSED);
    EXPECT_EQ(api::GetRequestStatus(late), KLV_E_CLOSED);
    for (KLV_REQUEST r : {a, b, late}) EXPECT_EQ(api::DestroyRequest(r), KLV_OK);
    EXPECT_EQ(api::DestroyRequest(a), KLV_E_ARGUMENT);  // already gone
}

TEST(Session, RequestTimesOutAfterTheSetTimeAndLateAnswersAreDropped) {
    FakeDevice dev([](FakeDevice& d) {
        const Frame first = d.Receive();
        const Frame second = d.Receive();  // sent after the first timed out
        d.Send(AnswerTo(first, 0, {}));
        d.Send(AnswerTo(second, 0, {Value::Byte(2)}));
        d.WaitForClientClose();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    const int timeout = 200;
    ASSERT_EQ(api::SetDeviceParam(c.handle, KLV_PARAM_TIMEOUT, &timeout), KLV_OK);
    KLV_REQUEST first = c.Post(1);
    EXPECT_EQ(api::WaitForRequestCompleted(first, 10), KLV_E_PENDING);
    EXPECT_EQ(api::WaitForRequestCompleted(first, 10000), KLV_E_TIMEOUT);
    EXPECT_GE(api::GetRequestAge(first), timeout);
    EXPECT_EQ(api::GetRequestCount(c.device, KLV_COUNT_IN_FLIGHT), 0);
    KLV_REQUEST second = c.Post(2);
    EXPECT_EQ(api::WaitForRequestCompleted(second, 5000), KLV_OK);
    EXPECT_EQ(api::GetValueCount(second), 1);
    EXPECT_EQ(api::GetRequestStatus(first), KLV_E_TIMEOUT);
    api::DestroyRequest(first);
    api::DestroyRequest(second);
}

TEST(Session, OpeningFailsClearly) {
    {
        FakeDevice silent([](FakeDevice& d) { d.WaitForClientClose(); }, false);
        Client c(silent.Port());
        EXPECT_EQ(c.device, nullptr);
        EXPECT_EQ(api::GetError(c.handle), KLV_E_NO_DEVICE);
    }
    KLV_HANDLE h = api::CreateDeviceHandle(KLV_DEVICE_TCP);
    EXPECT_EQ(api::OpenDevice(h), nullptr);
    EXPECT_EQ(api::GetError(h), KLV_E_PARAMS);
    api::DestroyDeviceHandle(h);
    h = api::CreateDeviceHandle(KLV_DEVICE_SERIAL);
    api::SetDeviceParam(h, KLV_PARAM_SERIAL, "LPT1,9600,8,N,1,N,");
    EXPECT_EQ(api::OpenDevice(h), nullptr);
    EXPECT_EQ(api::GetError(h), KLV_E_PARAMS);
    api::DestroyDeviceHandle(h);
    EXPECT_EQ(api::CreateDeviceHandle(2), nullptr);
    int stranger = 0;
    EXPECT_EQ(api::GetError(&stranger), KLV_E_ARGUMENT);
    EXPECT_EQ(api::CreateNumberedRequest(reinterpret_cast<KLV_DEVICE>(&stranger), 1), nullptr);
}

// One answer damaged on the way (CRC), one lost without trace: both requests
// are asked again with their own sequence numbers long before the time-out.
TEST(Session, DamagedAndLostAnswersAreAskedForAgain) {
    FakeDevice dev([](FakeDevice& d) {
        std::vector<Frame> got;
        for (int i = 0; i < 4; ++i) got.push_back(d.Receive());
        std::vector<uint8_t> damaged;
        EncodeFrame(AnswerTo(got[0], 0, {Value::Byte(0)}), damaged);
        damaged[damaged.size() - 6] ^= 0x40;  // a value byte: the CRC fails
        d.SendRaw(damaged);
        // got[1]'s answer is lost; the later ones show the gap.
        d.Send(AnswerTo(got[2], 0, {Value::Byte(2)}));
        d.Send(AnswerTo(got[3], 0, {Value::Byte(3)}));
        for (int i = 0; i < 2; ++i) {
            const Frame again = d.Receive();
            d.Send(AnswerTo(again, 0, {Value::Byte(static_cast<uint8_t>(again.values.at(0).number))}));
        }
        d.WaitForClientClose();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    const int timeout = 20000;
    api::SetDeviceParam(c.handle, KLV_PARAM_TIMEOUT, &timeout);
    std::vector<KLV_REQUEST> posted;
    for (uint16_t i = 0; i < 4; ++i) posted.push_back(c.Post(i));
    for (uint16_t i = 0; i < 4; ++i) {
        ASSERT_EQ(api::WaitForRequestCompleted(posted[i], 5000), KLV_OK) << i;
        EXPECT_LT(api::GetRequestAge(posted[i]), 2000) << i;
        uint32_t v = 99;
        EXPECT_EQ(api::PopNumber(posted[i], 'B', v), KLV_OK);
        EXPECT_EQ(v, i);
        api::DestroyRequest(posted[i]);
    }
}

// A device that hears nothing of a request (the line ate it) and has nothing
// after it to show the gap: the silence makes the host ask again.
TEST(Session, SilenceMakesTheHostAskAgain) {
    FakeDevice dev([](FakeDevice& d) {
        d.Receive();  // lost
        const Frame again = d.Receive();
        d.Send(AnswerTo(again, 0, {Value::Byte(7)}));
        d.WaitForClientClose();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    KLV_REQUEST r = c.Post(1);
    EXPECT_EQ(api::WaitForRequestCompleted(r, 10000), KLV_OK);
    EXPECT_LT(api::GetRequestAge(r), 3000);
    api::DestroyRequest(r);
}

// The device drops the link with requests in flight and takes a new one: the
// host says hello again and sends what is still unanswered; the time away
// does not count towards their age.
TEST(Session, LostLinkIsBroughtBackAndRequestsGoOn) {
    FakeDevice dev([](FakeDevice& d) {
        const Frame first = d.Receive();
        d.Send(AnswerTo(first, 0, {Value::Byte(1)}));
        d.Receive();
        d.Receive();
        d.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!d.Accept()) return;
        for (int i = 0; i < 2; ++i) {
            const Frame again = d.Receive();
            d.Send(AnswerTo(again, 0, {Value::Byte(static_cast<uint8_t>(again.values.at(0).number))}));
        }
        d.WaitForClientClose();
    });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    KLV_REQUEST first = c.Post(1);
    ASSERT_EQ(api::WaitForRequestCompleted(first, 5000), KLV_OK);
    KLV_REQUEST a = c.Post(2);
    KLV_REQUEST b = c.Post(3);
    EXPECT_EQ(api::WaitForRequestCompleted(a, 1000), KLV_OK);  // the link-down time is not counted
    EXPECT_EQ(api::WaitForRequestCompleted(b, 1000), KLV_OK);
    EXPECT_LT(api::GetRequestAge(a), 500);
    uint32_t v = 0;
    EXPECT_EQ(api::PopNumber(b, 'B', v), KLV_OK);
    EXPECT_EQ(v, 3u);
    for (KLV_REQUEST r : {first, a, b}) api::DestroyRequest(r);
}

// A cancel from another thread ends a wait at once, whatever its length, and
// keeps ending later ones, the status call included.
TEST(Session, CancelEndsWaitsAtOnce) {
    FakeDevice dev([](FakeDevice& d) { d.WaitForClientClose(); });
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    KLV_REQUEST r = c.Post(1);
    const auto start = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        api::CancelDevice(c.handle);
    });
    EXPECT_EQ(api::WaitForRequestCompleted(r, 60000), KLV_E_CANCELLED);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    int status = 0;
    EXPECT_EQ(api::GetPrinterStatus(c.device, 1, &status, nullptr), KLV_E_CANCELLED);
    api::DestroyRequest(r);
}

// Bytes an earlier session left on the line (hello answers, answers to its
// requests) come before the answer to this hello, and a device may repeat an
// earlier session's answer under this request's number: only an answer that
// carries this session's tag and this request's check is taken.
TEST(Session, AnswersLeftOnTheLineFromBeforeArePassedOver) {
    FakeDevice dev(
        [](FakeDevice& d) {
            Frame hello = d.Receive(false);
            Frame stale = hello;
            stale.type = FrameType::HelloAnswer;
            stale.seq = hello.seq + 1;
            d.Send(stale);
            stale.seq = hello.seq;
            stale.session = hello.session + 1;
            d.Send(stale);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            hello.type = FrameType::HelloAnswer;
            d.Send(hello);
            const Frame request = d.Receive();
            Frame otherSession = AnswerTo(request, 0, {Value::Byte(98)});
            ++otherSession.session;
            Frame otherRequest = AnswerTo(request, 0, {Value::Byte(99)});
            otherRequest.check ^= 1;
            Frame otherGarbled = AnswerTo(request, 0, {});
            otherGarbled.check ^= 2;
            d.Send(otherSession);
            d.Send(otherRequest);
            d.SendRaw(Garbled(otherGarbled));
            d.Send(AnswerTo(request, 0, {Value::Byte(7)}));
            d.WaitForClientClose();
        },
        false);
    Client c(dev.Port());
    ASSERT_NE(c.device, nullptr);
    KLV_REQUEST r = c.Post(1);
    ASSERT_EQ(api::WaitForRequestCompleted(r, 5000), KLV_OK);
    uint32_t v = 0;
    EXPECT_EQ(api::PopNumber(r, 'B', v), KLV_OK);
    EXPECT_EQ(v, 7u);
    api::DestroyRequest(r);
}

// One request at a time: an answer that stops mid-way lost bytes; with a
// frame gap set the host drops it and asks again long before the silence
// time, and the whole answer to the repeat is taken.
TEST(Session, AnswerCutShortIsAskedForAgainAfterTheFrameGap) {
    FakeDevice dev([](FakeDevice& d) {
        const Frame request = d.Receive();
        std::vector<uint8_t> answer;
        EncodeFrame(AnswerTo(request, 0, {Value::Byte(7)}), answer);
        d.SendRaw(std::vector<uint8_t>(answer.begin(), answer.begin() + 12));
        const Frame again = d.Receive();
        d.Send(AnswerTo(again, 0, {Value::Byte(8)}));
        d.WaitForClientClose();
    });
    Connector c;
    const std::string port = dev.Port();
    c.open = [port](int& error, const std::function<bool()>& stop) {
        return Link::ConnectTcp("127.0.0.1", port, 2000, error, stop);
    };
    c.quietMs = 10000;  // the silence alone would not ask again in this test's time
    c.frameGapMs = 50;
    int error = 0;
    std::shared_ptr<Session> s = Session::Open(c, error);
    ASSERT_NE(s, nullptr) << error;
    Request r;
    r.frame.kind = RequestKind::Numbered;
    r.frame.number = 700;
    ASSERT_EQ(s->Post(&r), KLV_OK);
    EXPECT_EQ(s->Wait(&r, 5000), KLV_OK);
    ASSERT_EQ(r.answer.size(), 1u);
    EXPECT_EQ(r.answer[0].number, 8u);
    s->Forget(&r);
    s->Close();
}
