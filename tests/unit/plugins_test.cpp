// The plug-in table alone, on a fake system: the name rule, the failure
// messages, the look-ups' letter-case rules, and the table changing under a
// pass (plug-ins that free themselves or load others from inside their calls).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/plugins.h"

namespace {

std::vector<std::string> events;  // what plug-ins and the fake system saw, in order
std::function<void()> aProcessAction, aFreeAction, aInitAction, aMessageAction;
void* aInitParam = nullptr;
void* aInitWindow = nullptr;
int32_t aInitInterval = -1;
uint32_t aLastMessage = 0;

void VX_CALL aInit(void* param, void* window, int32_t interval) {
    events.push_back("A:Init");
    aInitParam = param;
    aInitWindow = window;
    aInitInterval = interval;
    if (aInitAction) aInitAction();
}
void VX_CALL aProcess() {
    events.push_back("A:Process");
    if (aProcessAction) aProcessAction();
}
void VX_CALL aDrawPre() { events.push_back("A:DrawPre"); }
void VX_CALL aDrawPost() { events.push_back("A:DrawPost"); }
void VX_CALL aFree() {
    events.push_back("A:Free");
    if (aFreeAction) aFreeAction();
}
void VX_CALL aOnMessage(const TVxMessage* m) {
    events.push_back("A:OnMessage");
    aLastMessage = m->Message;
    const_cast<TVxMessage*>(m)->Message = 0xDEAD;  // a plug-in that scribbles on the record
    if (aMessageAction) aMessageAction();
}
// B has no "Init", "Free" or "DrawPre".
void VX_CALL bProcess() { events.push_back("B:Process"); }
void VX_CALL bDrawPost() { events.push_back("B:DrawPost"); }
void VX_CALL bOnMessage(const TVxMessage* m) {
    events.push_back("B:OnMessage " + std::to_string(m->Message));
}

// A procedure of A's that is no entry point: a console command or timer it registered.
void VX_CALL aCommand() { events.push_back("A:Command"); }
// A library C links: the system's look-up of C's "Init" and "Free" finds these.
void VX_CALL dependencyInit(void*, void*, int32_t) { events.push_back("dependency:Init"); }
void VX_CALL dependencyFree() { events.push_back("dependency:Free"); }
void VX_CALL cProcess() { events.push_back("C:Process"); }
// The host's own procedure.
void VX_CALL hostProcedure() { events.push_back("host:Procedure"); }

struct FakeLibrary {
    std::map<std::string, void*> entries;  // what the system's look-up by name finds
    std::vector<const void*> image;        // what lies in the library's own image
};

FakeLibrary libraryA{{{"Init", reinterpret_cast<void*>(aInit)},
                      {"Process", reinterpret_cast<void*>(aProcess)},
                      {"DrawPre", reinterpret_cast<void*>(aDrawPre)},
                      {"DrawPost", reinterpret_cast<void*>(aDrawPost)},
                      {"Free", reinterpret_cast<void*>(aFree)},
                      {"OnMessage", reinterpret_cast<void*>(aOnMessage)}},
                     {}};
FakeLibrary libraryB{{{"Process", reinterpret_cast<void*>(bProcess)},
                      {"DrawPost", reinterpret_cast<void*>(bDrawPost)},
                      {"OnMessage", reinterpret_cast<void*>(bOnMessage)}},
                     {}};
FakeLibrary libraryC{{{"Init", reinterpret_cast<void*>(dependencyInit)},
                      {"Free", reinterpret_cast<void*>(dependencyFree)},
                      {"Process", reinterpret_cast<void*>(cProcess)}},
                     {reinterpret_cast<const void*>(cProcess)}};

// Files on the fake disk: a.dll and b.dll are libraries, junk.dll is not.
class FakeSystem : public vx::PluginSystem {
public:
    bool unloadFails = false;
    bool logThrows = false;  // a line that cannot be made for lack of memory
    bool noteForgetting = false;  // "forget" joins the events
    // Kept apart because the two channels differ: a failure reaches both, while a successful load
    // or free writes only to lines.
    std::vector<std::string> boxes, lines;

    std::string findFile(const std::string& fileName) override {
        for (const char* f : {"plugins\\a.dll", "plugins\\b.dll", "a.dll", "b.dll", "c.dll", "junk.dll"})
            if (fileName == f) return "/disk/" + fileName;
        return "";
    }
    void* load(const std::string& path) override {
        events.push_back("load " + path);
        if (path.find("a.dll") != std::string::npos) return &libraryA;
        if (path.find("b.dll") != std::string::npos) return &libraryB;
        if (path.find("c.dll") != std::string::npos) return &libraryC;
        return nullptr;
    }
    void* entry(void* module, const char* name) override {
        auto& e = static_cast<FakeLibrary*>(module)->entries;
        auto it = e.find(name);
        return it == e.end() ? nullptr : it->second;
    }
    bool unload(void* module) override {
        events.push_back("unload " + letter(module));
        return !unloadFails;
    }
    // A and B hold their entry points and A its command too; C holds only its own "Process".
    bool contains(void* module, const void* address) override {
        const FakeLibrary* l = static_cast<FakeLibrary*>(module);
        if (l == &libraryA && address == reinterpret_cast<const void*>(aCommand)) return true;
        if (l == &libraryC) return std::find(l->image.begin(), l->image.end(), address) != l->image.end();
        for (const auto& e : l->entries)
            if (e.second == address) return true;
        return false;
    }
    void forget(void* module) override {
        if (noteForgetting) events.push_back("forget " + letter(module));
    }
    static std::string letter(void* module) {
        return module == &libraryA ? "A" : module == &libraryB ? "B" : "C";
    }
    std::string loadError() override { return "junk.dll: invalid ELF header"; }
    void box(const std::string& text) override { boxes.push_back(text); }
    void log(const std::string& text) override {
        if (logThrows) throw std::bad_alloc();
        lines.push_back(text);
    }
};

class PluginTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        aProcessAction = aFreeAction = aInitAction = aMessageAction = nullptr;
        aInitParam = aInitWindow = nullptr;
        aInitInterval = -1;
    }
    std::string loadAndInit(const std::string& file, void* param = nullptr) {
        auto loaded = table.load(file, true);
        if (!loaded) return "<failed>";
        table.init(loaded->index, param, reinterpret_cast<void*>(0x1234), 20);
        return loaded->name;
    }
    FakeSystem system;
    vx::PluginTable table{system};
};

// The ending is cut first, then everything up to the last separator. "dir\\archive" loses "hive"
// and then "dir\\", leaving "arc". "x.so" is as short as "a.dl" yet gives "x", so the ".so" ending
// has to be recognised ahead of the length limit. Endings match in either letter case, but the
// name keeps its own.
TEST(PluginNameTest, FollowsTheFileNameRule) {
    struct Case {
        const char* file;
        const char* name;
    } cases[] = {
        {"plugins\\water.dll", "water"},
        {"water.dll", "water"},
        {"C:\\Sim\\Plugins\\Water.DLL", "Water"},
        {"plugins/water.so", "water"},      // the slash separates, ".so" goes whole
        {"plugins\\water.so", "water"},
        {"lib/Water.SO", "Water"},
        {"a/b\\c/d.dll", "d"},
        {"water.plg", "water"},             // any four-character extension
        {"x.dll", "x"},
        {"x.so", "x"},
        {"a.dl", ""},                        // four characters or fewer
        {".dll", ""},
        {"", ""},
        {"plugins\\.dll", ""},
        {"dir\\archive", "arc"},             // no extension: the last four characters still go
        {"ab\\cd", "a"},                    // the cut comes before the directory split
    };
    for (const Case& c : cases) EXPECT_EQ(vx::pluginName(c.file), c.name) << c.file;
}

TEST_F(PluginTableTest, LoadsCallsInitAndFindsNamesByTheirCaseRules) {
    int param = 0;
    EXPECT_EQ(loadAndInit("plugins\\a.dll", &param), "a");
    // "A:Init" comes from the separate init call, after the library is in.
    EXPECT_EQ(events, (std::vector<std::string>{"load /disk/plugins\\a.dll", "A:Init"}));
    EXPECT_EQ(aInitParam, &param);
    EXPECT_EQ(aInitWindow, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(aInitInterval, 20);
    EXPECT_EQ(system.lines, (std::vector<std::string>{"Plugin \"a\" loaded successfully."}));
    EXPECT_TRUE(system.boxes.empty());

    // isLoaded and handle ignore letter case, unlike free below. A change to one look-up must not
    // be carried over to the other.
    EXPECT_TRUE(table.isLoaded("a"));
    EXPECT_TRUE(table.isLoaded("A"));
    EXPECT_EQ(table.handle("A"), &libraryA);
    EXPECT_FALSE(table.isLoaded("b"));
    EXPECT_EQ(table.handle("b"), nullptr);

    // The free look-up is exact: "A" is not loaded by that name.
    table.free("A");
    EXPECT_EQ(system.lines.back(), "Plugin \"A\" is not loaded!");
    EXPECT_TRUE(table.isLoaded("a"));

    events.clear();
    table.free("a");
    // "Free" runs while the library is still loaded, since its code would be gone after the
    // unload.
    EXPECT_EQ(events, (std::vector<std::string>{"A:Free", "unload A"}));
    EXPECT_EQ(system.lines.back(), "Plugin \"a\" has been freed properly.");
    EXPECT_FALSE(table.isLoaded("a"));
    EXPECT_EQ(table.handle("a"), &libraryA);  // the record stays with its former handle
    // Freeing marks the record instead of erasing it, so the indexes that load gave out for later
    // records do not shift.
    ASSERT_EQ(table.records().size(), 1u);

    // Freed once: a second free finds nothing loaded and unloads nothing.
    events.clear();
    table.free("a");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(system.lines.back(), "Plugin \"a\" is not loaded!");
}

TEST_F(PluginTableTest, FailuresBoxLogAndLeaveNoRecord) {
    EXPECT_EQ(loadAndInit("x.dll"), "<failed>");
    EXPECT_EQ(system.boxes, (std::vector<std::string>{"File \"x.dll\" not found!"}));
    EXPECT_EQ(system.lines, (std::vector<std::string>{"File \"x.dll\" not found!"}));

    // The expectations compare whole lists, so the texts of the first failure have to go.
    system.boxes.clear();
    system.lines.clear();
    // This file is found but is no library. The message now uses the plug-in name "junk" instead
    // of the file name, and the system's own reason goes to the log but not into the box.
    EXPECT_EQ(loadAndInit("junk.dll"), "<failed>");
    EXPECT_EQ(system.boxes, (std::vector<std::string>{"Error loading plugin \"junk\"!"}));
    EXPECT_EQ(system.lines,
              (std::vector<std::string>{"Error loading plugin \"junk\"!", "junk.dll: invalid ELF header"}));
    EXPECT_TRUE(table.records().empty());
    EXPECT_FALSE(table.isLoaded("junk"));
    EXPECT_EQ(table.handle("junk"), nullptr);

    // A library the system will not unload is still marked freed.
    ASSERT_EQ(loadAndInit("b.dll"), "b");
    // B has no "Free" entry, so free goes straight to the unload, which now reports failure and
    // changes the message.
    system.unloadFails = true;
    table.free("b");
    EXPECT_EQ(system.lines.back(), "Error unloading plugin \"b\"!");
    EXPECT_FALSE(table.isLoaded("b"));
}

// The load's own line cannot be written (no memory): the load fails whole,
// its library unloaded and no record left that would name it.
TEST_F(PluginTableTest, ALoadThatRunsOutOfMemoryAtItsLogLineLeavesNoRecord) {
    ASSERT_EQ(loadAndInit("b.dll"), "b");
    system.logThrows = true;
    events.clear();
    EXPECT_THROW(table.load("a.dll", true), std::bad_alloc);
    system.logThrows = false;
    EXPECT_EQ(events, (std::vector<std::string>{"load /disk/a.dll", "unload A"}));
    ASSERT_EQ(table.records().size(), 1u);
    EXPECT_FALSE(table.isLoaded("a"));
    EXPECT_EQ(table.handle("a"), nullptr);
    EXPECT_TRUE(table.isLoaded("b"));
}

TEST_F(PluginTableTest, LoadingBeforeTheLoopRunsLogsNothing) {
    // With true instead of false, the same load would log "Plugin \"a\" loaded successfully."
    ASSERT_TRUE(table.load("a.dll", false));
    EXPECT_TRUE(system.lines.empty());
}

TEST_F(PluginTableTest, CallsOnlyTheEntriesEachPluginHasInTableOrder) {
    ASSERT_EQ(loadAndInit("b.dll"), "b");  // no "Init": nothing called at load
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    ASSERT_EQ(loadAndInit("b.dll"), "b");  // the same file twice: two records, both called
    // Drops the load events so that the list below holds the four passes alone. The records stand
    // in the order B, A, B.
    events.clear();
    table.drawPre();
    table.process();
    table.drawPost();
    // 0x100 is the 256 that B prints. A reads the value before overwriting it, which aLastMessage
    // confirms afterwards.
    table.onMessage(TVxMessage{nullptr, 0x100, 65, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"A:DrawPre", "B:Process", "A:Process", "B:Process", "B:DrawPost",
                                                "A:DrawPost", "B:DrawPost", "B:OnMessage 256", "A:OnMessage",
                                                "B:OnMessage 256"}));
    EXPECT_EQ(aLastMessage, 0x100u);

    // Shutdown frees every loaded record in table order, each once, then empties the table.
    table.free("a");
    events.clear();
    table.freeAll();
    // The record of A was freed above, so shutdown neither calls its "Free" again nor unloads it
    // twice. The two B records have no "Free", which leaves just their unloads.
    EXPECT_EQ(events, (std::vector<std::string>{"unload B", "unload B"}));
    EXPECT_TRUE(table.records().empty());
}

TEST_F(PluginTableTest, APluginThatFreesItselfIsUnloadedOnlyAfterItsCallReturns) {
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    ASSERT_EQ(loadAndInit("b.dll"), "b");
    // Both frees happen while process is still walking the table. "Free" of A runs at once, but
    // its unload has to wait, because the code of A is still on the call stack.
    aProcessAction = [this] {
        table.free("a");
        events.push_back("A:still running");
        table.free("b");  // a later plug-in freed in the pass is not called in it
    };
    events.clear();
    table.process();
    EXPECT_EQ(events,
              (std::vector<std::string>{"A:Process", "A:Free", "A:still running", "unload A", "unload B"}));
    EXPECT_EQ(system.lines.back(), "Plugin \"b\" has been freed properly.");
    events.clear();
    // The hook is still set, so an empty list proves that A was not called again.
    table.process();
    EXPECT_TRUE(events.empty());
}

TEST_F(PluginTableTest, APluginInitThatFreesItselfKeepsItsCodeUntilInitReturns) {
    // init needs the same protection as a pass: unloading inside free would remove the code that
    // Init is about to return into.
    aInitAction = [this] {
        table.free("a");
        events.push_back("A:Init returns");
    };
    // The name still comes back although the plug-in has already been freed and unloaded by then.
    EXPECT_EQ(loadAndInit("a.dll"), "a");
    EXPECT_EQ(events, (std::vector<std::string>{"load /disk/a.dll", "A:Init", "A:Free", "A:Init returns",
                                                "unload A"}));
}

TEST_F(PluginTableTest, APluginLoadedDuringAPassJoinsTheNextOne) {
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    aProcessAction = [this] {
        aProcessAction = nullptr;
        loadAndInit("b.dll");
    };
    events.clear();
    table.process();
    // B is in the table before the pass ends, yet "B:Process" is missing: the pass covers just the
    // records that were there when it began.
    EXPECT_EQ(events, (std::vector<std::string>{"A:Process", "load /disk/b.dll"}));
    events.clear();
    table.process();
    EXPECT_EQ(events, (std::vector<std::string>{"A:Process", "B:Process"}));
}

// The same for a message: one loaded from "OnMessage" sees the next message,
// not the one that loaded it.
TEST_F(PluginTableTest, APluginLoadedFromOnMessageSeesTheNextMessage) {
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    aMessageAction = [this] {
        aMessageAction = nullptr;
        loadAndInit("b.dll");
    };
    events.clear();
    table.onMessage(TVxMessage{nullptr, 0x100, 0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"A:OnMessage", "load /disk/b.dll"}));
    events.clear();
    table.onMessage(TVxMessage{nullptr, 0x101, 0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"A:OnMessage", "B:OnMessage 257"}));
}

TEST_F(PluginTableTest, AShutdownFromInsideAPluginEndsThePassAndUnloadsAfterIt) {
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    ASSERT_EQ(loadAndInit("b.dll"), "b");
    aProcessAction = [this] { table.freeAll(); };  // a panel-mode QuitEngine from inside "Process"
    events.clear();
    table.process();
    // B is loaded and next in line but gets no "B:Process", since the shutdown ends the pass. Both
    // unloads wait until "Process" of A has returned.
    EXPECT_EQ(events, (std::vector<std::string>{"A:Process", "A:Free", "unload A", "unload B"}));
    // The delayed unloads leave no records behind: the table is already empty when process
    // returns.
    EXPECT_TRUE(table.records().empty());
}

TEST_F(PluginTableTest, APluginFreeThatLoadsAnotherAtShutdownGetsItFreedToo) {
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    // The table grows while freeAll is working through it, so a record count taken at the start
    // would miss B.
    aFreeAction = [this] { loadAndInit("b.dll"); };
    events.clear();
    table.freeAll();
    // A is unloaded after "Free" has returned, which is why the load of B comes before "unload A".
    EXPECT_EQ(events, (std::vector<std::string>{"A:Free", "load /disk/b.dll", "unload A", "unload B"}));
    EXPECT_TRUE(table.records().empty());
}

TEST_F(PluginTableTest, EntryPointsOfTheLibrariesAPluginLinksAreNotItsOwn) {
    ASSERT_EQ(loadAndInit("c.dll"), "c");
    ASSERT_EQ(table.records().size(), 1u);
    const vx::TPlugin& c = table.records()[0];
    EXPECT_EQ(c.Init, nullptr);
    EXPECT_EQ(c.Free, nullptr);
    EXPECT_EQ(c.Process, cProcess);
    table.process();
    table.free("c");
    EXPECT_EQ(events, (std::vector<std::string>{"load /disk/c.dll", "C:Process", "unload C"}));
}

TEST_F(PluginTableTest, FreeingLetsGoOfTheProceduresInTheImageAfterFreeAndBeforeTheUnload) {
    system.noteForgetting = true;
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    ASSERT_EQ(loadAndInit("b.dll"), "b");
    events.clear();
    table.free("a");
    table.free("b");
    EXPECT_EQ(events, (std::vector<std::string>{"A:Free", "forget A", "unload A", "forget B", "unload B"}));
}

// The table knows the plug-in's code is running only from the calls the
// engine marks: a command of A's (no entry point) that frees A, a host
// procedure that frees it.
TEST_F(PluginTableTest, APluginFreedFromItsOwnCommandIsUnloadedOnceTheOutermostCallReturns) {
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    ASSERT_EQ(loadAndInit("b.dll"), "b");
    events.clear();
    {
        vx::PluginTable::Call host(table, vx::PluginTable::address(hostProcedure));
        {
            vx::PluginTable::Call command(table, vx::PluginTable::address(aCommand));
            table.free("a");
            table.free("b");  // any plug-in's code on the stack defers every unload
            events.push_back("A:Command returns");
        }
        events.push_back("host:Procedure returns");
    }
    EXPECT_EQ(events, (std::vector<std::string>{"A:Free", "A:Command returns", "host:Procedure returns", "unload A",
                                                "unload B"}));
    // Only the host's code running: nothing of a plug-in can be under the unload.
    ASSERT_EQ(loadAndInit("a.dll"), "a");
    events.clear();
    {
        vx::PluginTable::Call host(table, vx::PluginTable::address(hostProcedure));
        table.free("a");
        events.push_back("host:Procedure returns");
    }
    EXPECT_EQ(events, (std::vector<std::string>{"A:Free", "unload A", "host:Procedure returns"}));
}

}  // namespace
