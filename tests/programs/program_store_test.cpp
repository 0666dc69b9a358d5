/*
 * Runs program store, recall and password entry against emulated devices on loopback TCP and
 * judges them by the frames sent, the emulator's memory and the host's tables. A test adds its
 * endpoints, starts the emulator, attaches one of them to slot 1 and prepares the host tables,
 * which are globals shared with the code under test. It then notes the frame count, queues the
 * answer to the coming message box and makes the call. Frames logged after that count are decoded
 * into comparable values, so both their order and their number are checked.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "devices/auto_update.h"
#include "devices/device_slots.h"
#include "emulator/device.h"
#include "link/device_memory.h"
#include "link/image/access.h"
#include "link/image/memory_map.h"
#include "link/image/text.h"
#include "link/transport/commands.h"
#include "link/transport/state.h"
#include "programs/program_password.h"
#include "programs/program_store.h"
#include "programs_fixture.h"

namespace {

using programs_testing::Bytes;

// One exchange as the emulator logged it: command, and for block reads and writes the
// address and length.
struct Frame {
  int cmd = 0;
  std::uint32_t address = 0;
  // For store and recall commands this carries the program number instead, so expected frames put
  // it here and leave the address at 0.
  int length = 0;
  bool operator==(const Frame&) const = default;
};

// Unpacks only the commands the tests compare in detail; for others just the command byte is kept
// and address and length stay 0, so two such frames compare equal whatever they carried.
std::vector<Frame> Decode(const std::vector<emulator::FrameRecord>& log) {
  std::vector<Frame> out;
  for (const auto& r : log) {
    const std::uint8_t* f = r.Frame();
    Frame x;
    x.cmd = f[3];
    if (x.cmd == CmdBlockWrite || x.cmd == CmdBlockRead) {
      // The address is three bytes, high byte first, and the length two: a write of 8 bytes at
      // 1929 (0x000789) arrives as 00 07 89 00 08.
      x.address = std::uint32_t(f[4]) << 16 | std::uint32_t(f[5]) << 8 | f[6];
      x.length = f[7] * 256 + f[8];
    } else if (x.cmd == CmdStoreProgram || x.cmd == CmdRecallProgram) {
      x.length = f[4];  // the program number
    }
    out.push_back(x);
  }
  return out;
}

Frame Write(std::uint32_t address, int length) { return {CmdBlockWrite, address, length}; }

// Six characters with the trailing space, so it fills the password field exactly and shows that a
// space counts as part of the password.
const QString kAdmin = QStringLiteral("ADMIN ");

// An empty password becomes six zero bytes, not six padding blanks, because zeros are how a
// program without a password is represented.
void SetRecordPassword(ProgramRecord& p, const QString& pw) {
  const auto b = TextToPaddedBytes(pw, 6);
  for (int k = 0; k < 6; ++k) p.ProgramPassword(k) = pw.isEmpty() ? 0 : b[std::size_t(k)];
}

// The explicit size keeps zero bytes and trailing blanks in the result, so comparisons cover the
// whole field.
QString Text(const Bytes& b) { return QString::fromLatin1(reinterpret_cast<const char*>(b.data()), int(b.size())); }

// Holds the set-up steps in the order they depend on each other: Devices adds endpoints and starts
// the emulator, Attach ties slot 1 to one of them, and Sync brings the device level with the host.
// Device does the first two for tests that need a single endpoint.
class ProgramStoreTest : public programs_testing::ProgramsFixture {
 protected:
  // `count` processors of `model` on loopback TCP, started.
  std::vector<int> Devices(int count, std::int16_t model = 9) {
    std::vector<int> eps;
    for (int i = 0; i < count; ++i) {
      eps.push_back(emu.AddTcp());
      emulator::Identity id;
      id.modelType = std::uint8_t(model);
      emu.SetIdentity(eps.back(), 0, id);
    }
    // Every endpoint and its identity is set before the start, so a test that needs several asks
    // for them in one call.
    StartEmulator();
    return eps;
  }
  // Slot 1 on `ep`, with an admin password and user locks.
  void Attach(int ep, std::int16_t model = 9) {
    // Tests with several devices attach slot 1 again for each case, so the previous connection has
    // to go first.
    if (TcpLink.IsConnected(1)) TcpLink.Disconnect(1);
    Known(1, model, LinkKindTcp, 1);
    TcpSlot(1, ep);
    // Program 2 is the starting point; tests that expect no change look for this number
    // afterwards.
    HeaderTable[1].HdrCurrentProgram() = 2;
    const auto admin = TextToPaddedBytes(kAdmin, 6);
    for (int k = 0; k < 6; ++k) HeaderTable[1].HdrAdminPassword(k) = admin[std::size_t(k)];
    // Mask byte 0 holds items 8 to 15 and byte 1 items 0 to 7, so 0x20, bit 5 of byte 0, is item 8
    // + 5 = 13.
    HeaderTable[1].HdrUserLockMask(0) = 0x20;  // user lock item 13
    HeaderTable[1].HdrUserLockMask(1) = 0x01;  // item 0
  }
  int Device(std::int16_t model = 9) {
    const int ep = Devices(1, model)[0];
    Attach(ep, model);
    return ep;
  }
  // Sends the host's copy of the current program to the device. Call it after the record is
  // prepared and before the frame count is taken, or its own frames would be counted with those
  // under test.
  void Sync() { ASSERT_TRUE(WriteCurrentProgram(1, 0)); }
  // Reads a stored program from the emulator's memory, not from the host's tables, so it shows
  // what really arrived.
  Bytes Stored(int ep, int n, int offset, int length) {
    return emu.ReadMemory(ep, 0, std::uint32_t(image::StoredProgramFieldAddress(n, offset)), std::size_t(length));
  }
};

// A table over the login, the lock panel's starting state and the answer: the frames
// sent, what the chosen memory holds and what the host took over.
TEST_F(ProgramStoreTest, StoreSendsWhatThePanelChoseAndTakesWhatWasAcknowledged) {
  struct Case {
    const char* what;
    bool admin;
    QString programPassword;  // "" none
    bool useAdmin;            // state 0: the box ticked
    bool change;              // state 2 -> 3 with "NEWPW3" typed (no Enter)
    bool yes;
    QString expectPassword;   // in the stored program; "" zeros
    // True where the panel settles the program's password. In state 1 the password was not given,
    // so password and locks must stay as they were and no such write may appear.
    bool expectLockWrite;
  };
  const QString none;
  const std::vector<Case> cases{
      {"user", false, none, true, false, true, none, false},
      {"user, No", false, none, true, false, false, none, false},
      {"state 0 ticked: admin password", true, none, true, false, true, kAdmin, true},
      {"state 0 typed", true, none, false, false, true, QStringLiteral("NEW PW"), true},
      {"state 1: not given", true, QStringLiteral("SECRET"), true, false, true, QStringLiteral("SECRET"), false},
      {"state 2: admin password kept", true, kAdmin, true, false, true, kAdmin, true},
      {"state 3: a new one", true, kAdmin, true, true, true, QStringLiteral("NEWPW3"), true},
      {"admin, No", true, none, true, false, false, none, false},
  };
  // One endpoint for each case, so no case finds what an earlier one stored.
  const std::vector<int> eps = Devices(int(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const int ep = eps[i];
    Attach(ep);
    FirTable[1].AdminMode = c.admin ? 1 : 0;
    ProgramRecord& p = ProgramTable[1];
    SetRecordPassword(p, c.programPassword);
    p.ProgramLockMask(0) = 0x04;  // item 10
    p.ProgramLockMask(1) = 0x00;
    // The store command carries only a program number, so the device saves its own current
    // program. In the state 1 case no later frame holds SECRET, and it can reach the stored
    // program only through this write.
    Sync();
    const int n = 5;
    const QString oldName = FirTable[1].ProgramNames[n];
    programs::PasswordPanel panel;
    panel.Open(1);
    panel.SetUseAdminPassword(c.useAdmin);
    if (c.change) panel.StartChange();
    programs::StoreRequest r;
    r.Index = n;
    r.Name = QStringLiteral("  Hi");
    r.NotOverwritable = true;
    r.Panel = &panel;
    // Filled in for every case, though only the unticked state 0 may use it; the other rows show
    // that it is otherwise ignored.
    r.Text2 = QStringLiteral("NEW PW");
    r.Text4 = c.change ? QStringLiteral("NEWPW3") : QString();
    const std::size_t from = emu.FrameCount();
    // The question is asked inside StoreOk, so its answer has to be queued beforehand.
    Gui().Expect(c.yes ? gui::Answer::Yes : gui::Answer::No);
    const auto outcome = programs::StoreOk(1, r);
    const std::vector<Frame> frames = Decode(FramesFrom(from));
    if (!c.yes) {
      EXPECT_EQ(outcome, programs::OkOutcome::Stay);
      EXPECT_TRUE(frames.empty());
      EXPECT_EQ(p.ProgramProtected(), 0);
      EXPECT_EQ(FirTable[1].ProgramNames[n], oldName);
      EXPECT_EQ(HeaderTable[1].HdrCurrentProgram(), 2);
      continue;
    }
    EXPECT_EQ(outcome, programs::OkOutcome::Close);
    // The order matters: protection flag, lock and name go into the current program first, and the
    // store command that saves them comes last. A user login sends only the name and the store
    // command.
    std::vector<Frame> want;
    if (c.admin) {
      want.push_back(Write(208, 1));
      if (c.expectLockWrite) want.push_back(Write(1929, 8));
    }
    want.push_back(Write(192, 16));
    want.push_back({CmdStoreProgram, 0, n});
    EXPECT_EQ(frames, want);
    EXPECT_EQ(Text(Stored(ep, n, 0, 16)), QStringLiteral("  Hi            "));
    EXPECT_EQ(FirTable[1].ProgramNames[n], QStringLiteral("  Hi            "));
    EXPECT_EQ(HeaderTable[1].HdrCurrentProgram(), n);
    // The caption counts from 1, so index 5 shows as P6. The two leading blanks of the name stay,
    // while the padding to 16 characters is cut off.
    EXPECT_EQ(ProgramCaption[1], QStringLiteral(" - P6:   Hi"));
    const Bytes lock = Stored(ep, n, PrgPasswordOffset, 8);
    if (c.expectPassword.isEmpty())
      EXPECT_EQ(Bytes(lock.begin(), lock.begin() + 6), Bytes(6, 0));
    else
      EXPECT_EQ(Text(Bytes(lock.begin(), lock.begin() + 6)), c.expectPassword);
    if (c.admin) {
      // The flag written at 208 lies 16 bytes after the start of the name at 192, which is why it
      // reads back at offset 16.
      EXPECT_EQ(Stored(ep, n, 16, 1), Bytes{1});
      EXPECT_EQ(FirTable[1].ProgramFlags[n], 1);
      // States 0, 2 and 3 start from the user and program masks together (items 0, 10, 13).
      const std::uint8_t hi = c.expectLockWrite ? 0x24 : 0x04, lo = c.expectLockWrite ? 0x01 : 0x00;
      EXPECT_EQ(lock[6], hi);
      EXPECT_EQ(lock[7], lo);
      EXPECT_EQ(p.ProgramLockMask(0), hi);
    }
  }
}

// Goes through the refusals one after another on the same request, changing only what the next one
// needs. The frame count is taken once and compared at the end, so it covers them all.
TEST_F(ProgramStoreTest, RefusalsSendNothing) {
  Device();
  const int n = 3;  // protected in Known()
  programs::StoreRequest r;
  r.Index = n;
  const std::size_t from = emu.FrameCount();
  // Empty and all-blank names give Stay, whereas an invalid character gives StayEmptyName,
  // although the message is the same.
  for (const QString& name : {QString(), QStringLiteral("    ")}) {
    r.Name = name;
    Gui().Expect(gui::Answer::Ok);
    EXPECT_EQ(programs::StoreOk(1, r), programs::OkOutcome::Stay);
    EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrPleaseinputavalidname"));
  }
  // A character the device's name cannot hold: outside ASCII, or a control character pasted
  // into the box, at the end as well as inside.
  for (const QString& name : {QStringLiteral("Caf") + QChar(0xE9), QStringLiteral("AB\nCD"),
                              QStringLiteral("Hi\n"), QStringLiteral("A\tB"), QStringLiteral("A\x7f")}) {
    r.Name = name;
    Gui().Expect(gui::Answer::Ok);
    EXPECT_EQ(programs::StoreOk(1, r), programs::OkOutcome::StayEmptyName) << name.toStdString();
    EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrPleaseinputavalidname"));
  }
  // A user may not overwrite a protected memory.
  r.Name = QStringLiteral("X");
  Gui().Expect(gui::Answer::Ok);
  EXPECT_EQ(programs::StoreOk(1, r), programs::OkOutcome::Stay);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrLockedProgram"));
  // A five-character password in the panel stops the admin store before the question.
  FirTable[1].AdminMode = 1;
  programs::PasswordPanel panel;
  panel.Open(1);
  panel.SetUseAdminPassword(false);
  r.Panel = &panel;
  r.Text2 = QStringLiteral("ABCDE");
  Gui().Expect(gui::Answer::Ok);
  EXPECT_EQ(programs::StoreOk(1, r), programs::OkOutcome::Stay);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrPleaseinput6charactersLC"));
  // Off line: nothing at all, no question.
  DeviceTable[1].Connected = 0;
  // No answer is queued here; the unchanged box count shows that no message appeared either.
  const std::size_t boxes = Gui().Boxes().size();
  EXPECT_EQ(programs::StoreOk(1, r), programs::OkOutcome::Stay);
  EXPECT_EQ(Gui().Boxes().size(), boxes);
  EXPECT_EQ(emu.FrameCount(), from);
}

// The link cut at each exchange of an admin store: nothing is sent after the cut and the
// host holds only what the device acknowledged.
TEST_F(ProgramStoreTest, LinkCutAtEachFrameKeepsOnlyTheAcknowledged) {
  // An admin store with a new password takes four exchanges: flag, lock, name and store command.
  // Each cut uses up a link, so each gets its own device.
  const std::vector<int> eps = Devices(4);
  for (int cut = 0; cut < 4; ++cut) {
    SCOPED_TRACE(cut);
    const int ep = eps[std::size_t(cut)];
    Attach(ep);
    FirTable[1].AdminMode = 1;
    ProgramRecord& p = ProgramTable[1];
    SetRecordPassword(p, kAdmin);
    Sync();
    const ProgramRecord before = p;
    const QString oldName = FirTable[1].ProgramNames[7];
    programs::PasswordPanel panel;
    panel.Open(1);
    panel.StartChange();
    programs::StoreRequest r{7, QStringLiteral("CUT"), true, &panel, {}, QStringLiteral("ZZZZZZ")};
    // The fault lets `cut` exchanges through and closes the link on the next one. That frame is
    // still logged, hence cut + 1 frames below.
    emu.InjectFault(ep, emulator::Fault::CloseLink, 1, 0, cut);
    const std::size_t from = emu.FrameCount();
    Gui().Expect(gui::Answer::Yes);
    EXPECT_EQ(programs::StoreOk(1, r), programs::OkOutcome::Close);
    EXPECT_EQ(Decode(FramesFrom(from)).size(), std::size_t(cut + 1));
    // With cut 2, flag and lock were acknowledged but the name was not: the record shows
    // protection 1 and password Z, with the old name still in place.
    EXPECT_EQ(p.ProgramProtected(), cut > 0 ? 1 : before.ProgramProtected());
    EXPECT_EQ(p.ProgramPassword(0), cut > 1 ? 'Z' : 'A');
    EXPECT_EQ(p.ProgramName(0), cut > 2 ? 'C' : before.ProgramName(0));
    // The name list and the current number depend on the store command, which even cut 3 leaves
    // unacknowledged, so they keep their old values in every round.
    EXPECT_EQ(FirTable[1].ProgramNames[7], oldName);
    EXPECT_EQ(HeaderTable[1].HdrCurrentProgram(), 2);
    emu.ClearFaults();
  }
}

TEST_F(ProgramStoreTest, RecallRereadsByModelAndOffLineDoesNothing) {
  // Devices would give all endpoints the same model, so the two are set up by hand here.
  const int ep3 = emu.AddTcp(), ep9 = emu.AddTcp();
  emulator::Identity id;
  id.modelType = 3;
  emu.SetIdentity(ep3, 0, id);
  StartEmulator();
  for (std::int16_t model : {std::int16_t(3), std::int16_t(9)}) {
    SCOPED_TRACE(model);
    const int ep = model == 3 ? ep3 : ep9;
    Attach(ep, model);
    const int n = 9;
    Bytes name(16, ' ');
    for (int i = 0; i < 6; ++i) name[std::size_t(i)] = std::uint8_t("RECALL"[i]);
    emu.WriteMemory(ep, 0, std::uint32_t(image::StoredProgramNameAddress(n)), name);
    FirTable[1].ProgramNames[n] = QStringLiteral("RECALL          ");
    // Both marks start at the opposite of what is expected later, so the checks below can pass
    // only if the recall set them.
    FirTable[1].ResponseStale.fill(0);
    FirTable[1].OutPresetChanged.fill(1);
    const std::size_t from = emu.FrameCount();
    Gui().Expect(gui::Answer::Yes);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(programs::RecallOk(1, n), programs::OkOutcome::Close);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const std::vector<Frame> frames = Decode(FramesFrom(from));
    // The time is printed for information only and no check depends on it.
    std::printf("recall with its re-read, model %d: %zu exchanges, %.2f ms\n", model, frames.size(), ms);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], (Frame{CmdRecallProgram, 0, n}));
    int programReads = 0, firReads = 0, pluginReads = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].cmd, CmdBlockRead);
      const std::uint32_t a = frames[i].address;
      // Reads are sorted by start address. The range from 8192 must be tested before the
      // open-ended one from 4096, which would otherwise take its reads too.
      if (a >= 192 && a < 2112) ++programReads;
      else if (a >= 8192 && a < 8192 + 12 * 1536) ++firReads;
      else if (a >= 4096) ++pluginReads;
    }
    EXPECT_EQ(programReads, 3);
    // Two reads for each input and output channel of the attached model.
    EXPECT_EQ(firReads, 2 * (InputCountOf(1) + OutputCountOf(1)));
    EXPECT_EQ(pluginReads > 0, model >= 5);
    EXPECT_EQ(GetProgramName(1), QStringLiteral("RECALL"));
    EXPECT_EQ(HeaderTable[1].HdrCurrentProgram(), n);
    EXPECT_EQ(ProgramCaption[1], QStringLiteral(" - P10: RECALL"));
    EXPECT_EQ(FirTable[1].ResponseStale[11], -1);
    EXPECT_EQ(FirTable[1].OutPresetChanged[0], 0);

    // Off line: no question, nothing sent, nothing changed.
    DeviceTable[1].Connected = 0;
    const std::size_t now = emu.FrameCount();
    EXPECT_EQ(programs::RecallOk(1, 4), programs::OkOutcome::Stay);
    EXPECT_EQ(emu.FrameCount(), now);
    EXPECT_EQ(HeaderTable[1].HdrCurrentProgram(), n);
  }
}

// Calls RecallProgram directly, which asks no question, so no answer is queued. The device drops
// the link at the first exchange, and record, number and caption must all be as before.
TEST_F(ProgramStoreTest, FailedRecallChangesNothing) {
  const int ep = Device();
  const ProgramRecord before = ProgramTable[1];
  const QString caption = ProgramCaption[1];
  emu.InjectFault(ep, emulator::Fault::CloseLink, 1);
  EXPECT_FALSE(programs::RecallProgram(1, 4));
  EXPECT_EQ(ProgramTable[1], before);
  EXPECT_EQ(HeaderTable[1].HdrCurrentProgram(), 2);
  EXPECT_EQ(ProgramCaption[1], caption);
}

// The program password typed once opens the program again after a recall away and back.
TEST_F(ProgramStoreTest, PasswordHoldsOverARecallAwayAndBack) {
  const int ep = Device(3);
  // Six password bytes followed by the two lock mask bytes.
  Bytes lock{'S', 'e', 'c', 'r', 'e', 't', 0x00, 0x01};
  emu.WriteMemory(ep, 0, std::uint32_t(image::StoredProgramLockAddress(4)), lock);
  FirTable[1].AdminMode = 1;
  ASSERT_TRUE(programs::RecallProgram(1, 4));
  // Admin mode alone does not open a program that has a password nobody has entered yet.
  EXPECT_EQ(IsAdminProgramOpen(1), 0);
  Gui().Expect(gui::Answer::Ok);
  // The comparison is case-sensitive: "secret" is refused with a message, which uses up the queued
  // answer, and "Secret" is accepted without one.
  EXPECT_EQ(programs::EnterProgramPassword(1, QStringLiteral("secret")), programs::PromptResult::Wrong);
  EXPECT_EQ(programs::EnterProgramPassword(1, QStringLiteral("Secret")), programs::PromptResult::Accepted);
  EXPECT_EQ(IsAdminProgramOpen(1), 1);
  ASSERT_TRUE(programs::RecallProgram(1, 6));
  // Program 6 has no password, so the record's field is now zero. The entered password must
  // therefore be kept apart from the record to match again when program 4 returns.
  EXPECT_EQ(ProgramTable[1].ProgramPassword(0), 0);
  ASSERT_TRUE(programs::RecallProgram(1, 4));
  EXPECT_TRUE(IsProgramPasswordEntered(1));
  EXPECT_EQ(IsAdminProgramOpen(1), 1);
}

}  // namespace
