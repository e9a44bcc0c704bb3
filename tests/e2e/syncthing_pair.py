"""Two real Syncthing instances on this machine, each with a home of its
own, sharing one folder: two machines for the end-to-end tests of a records
folder kept by a sync engine.

Nothing leaves 127.0.0.1: each instance listens there only, its GUI and REST
interface too (with an API key), and global and local discovery, relays, NAT
traversal, usage reporting, crash reports and upgrades are all off. The
devices and the shared folder are written into each instance's config
before it starts, the folder with an explicit maxConflicts (without it
Syncthing keeps no conflict copies).

    with SyncthingPair(work, ignore=[".notelode-*"]) as pair:
        pair.wait_connected()
        pair.folder("a") ... pair.folder("b")
        pair.pause("a") / pair.resume("a")   # a's link to b, through REST
        with pair.apart(): ...                # both paused, then resumed and in sync
"""

import contextlib
import json
import os
import secrets
import shutil
import socket
import subprocess
import time
import urllib.request
from xml.sax.saxutils import escape

FOLDER_ID = "notelode-records"
# Conflict copies Syncthing keeps of a file; without the setting it keeps none.
MAX_CONFLICTS = 10
# How long starting up or connecting may take on a loaded machine; every wait
# ends as soon as its condition holds.
PATIENCE = 60.0


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Instance:
    def __init__(self, name, work):
        self.name = name
        self.home = os.path.join(work, "syncthing-" + name)
        self.folder = os.path.join(work, "records-" + name)
        self.sync_port = free_port()
        self.gui_port = free_port()
        self.api_key = secrets.token_hex(16)
        self.device_id = None
        self.process = None
        self.log_path = os.path.join(work, "syncthing-%s.log" % name)

    def env(self):
        env = dict(os.environ)
        env.update(STNODEFAULTFOLDER="1", STNOUPGRADE="1", STNORESTART="1",
                   HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"))
        # No proxy may turn the loopback requests into network ones.
        for proxy in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                      "ALL_PROXY"):
            env.pop(proxy, None)
        return env

    def generate(self):
        os.makedirs(self.home, exist_ok=True)
        subprocess.run(["syncthing", "generate", "--home=" + self.home], env=self.env(),
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.device_id = subprocess.run(
            ["syncthing", "--home=" + self.home, "--device-id"], env=self.env(), check=True,
            capture_output=True, text=True).stdout.strip()
        os.makedirs(os.path.join(self.folder, ".stfolder"), exist_ok=True)

    def write_config(self, peer):
        # Only "a" dials "b": when both dial at once after a pause, each side
        # can drop the connection the other made, again and again, and the
        # two stay apart for a minute or more.
        def device(inst, dials):
            address = "tcp://127.0.0.1:%d" % inst.sync_port if dials else "dynamic"
            return ("""    <device id="%s" name="%s" compression="metadata" introducer="false">
        <address>%s</address>
        <paused>false</paused>
        <autoAcceptFolders>false</autoAcceptFolders>
    </device>
""" % (inst.device_id, inst.name, address))

        config = """<configuration version="36">
    <folder id="%(folder_id)s" label="records" path="%(path)s" type="sendreceive"
            rescanIntervalS="3600" fsWatcherEnabled="true" fsWatcherDelayS="1"
            ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="%(me)s"></device>
        <device id="%(peer)s"></device>
        <minDiskFree unit="%%">0</minDiskFree>
        <maxConflicts>%(max_conflicts)d</maxConflicts>
        <paused>false</paused>
    </folder>
%(devices)s    <gui enabled="true" tls="false" debugging="false">
        <address>127.0.0.1:%(gui_port)d</address>
        <apikey>%(api_key)s</apikey>
        <theme>default</theme>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:%(sync_port)d</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <urSeen>3</urSeen>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <startBrowser>false</startBrowser>
        <crashReportingEnabled>false</crashReportingEnabled>
        <announceLANAddresses>false</announceLANAddresses>
        <minHomeDiskFree unit="%%">0</minHomeDiskFree>
        <reconnectionIntervalS>1</reconnectionIntervalS>
    </options>
</configuration>
""" % {"folder_id": FOLDER_ID, "path": escape(self.folder), "me": self.device_id,
            "peer": peer.device_id, "max_conflicts": MAX_CONFLICTS,
            "devices": device(self, False) + device(peer, self.name == "a"),
            "gui_port": self.gui_port,
            "api_key": self.api_key, "sync_port": self.sync_port}
        with open(os.path.join(self.home, "config.xml"), "w") as f:
            f.write(config)

    def start(self):
        log = open(self.log_path, "ab")
        self.process = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart",
             "--no-default-folder", "--skip-port-probing",
             "--gui-address=http://127.0.0.1:%d" % self.gui_port, "--gui-apikey=" + self.api_key],
            env=self.env(), stdout=log, stderr=log, start_new_session=True)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def rest(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.gui_port, path),
                                         data=data, method=method,
                                         headers={"X-API-Key": self.api_key,
                                                  "Content-Type": "application/json"})
        # No proxy: the request never leaves the loopback interface.
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(request, timeout=10) as response:
            text = response.read()
        return json.loads(text) if text.strip() else None


def _wait(what, probe, patience=PATIENCE):
    end = time.monotonic() + patience
    while time.monotonic() < end:
        try:
            if probe():
                return
        except OSError:
            pass  # not listening yet
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class SyncthingPair:
    # ignore: the lines of each folder's .stignore, written before the start.
    def __init__(self, work, ignore=()):
        self.work = work
        self.instances = {"a": Instance("a", work), "b": Instance("b", work)}
        self.ignore = list(ignore)

    def __enter__(self):
        a, b = self.instances["a"], self.instances["b"]
        try:
            for inst in (a, b):
                inst.generate()
                if self.ignore:
                    with open(os.path.join(inst.folder, ".stignore"), "w") as f:
                        f.write("".join(line + "\n" for line in self.ignore))
            a.write_config(b)
            b.write_config(a)
            for inst in (a, b):
                inst.start()
            for inst in (a, b):
                _wait("syncthing %s to answer" % inst.name,
                      lambda inst=inst: inst.rest("GET", "/rest/system/ping"))
                # Syncthing keeps events of a kind only once someone asked for
                # that kind: asked now, sent_names sees every scan from here.
                inst.rest("GET", "/rest/events?events=LocalIndexUpdated&since=0&timeout=0")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for inst in self.instances.values():
            inst.stop()
        return False

    def instance(self, name):
        return self.instances[name]

    def folder(self, name):
        return self.instances[name].folder

    def peer_of(self, name):
        return self.instances["b" if name == "a" else "a"]

    def connected(self, name):
        inst = self.instances[name]
        connections = inst.rest("GET", "/rest/system/connections")["connections"]
        peer = connections.get(self.peer_of(name).device_id, {})
        return bool(peer.get("connected")) and not peer.get("paused")

    def wait_connected(self):
        _wait("the two instances to connect", lambda: self.connected("a") and self.connected("b"))

    def in_sync(self):
        """Both sides have scanned and pulled everything the other has."""
        for name in ("a", "b"):
            status = self.instances[name].rest("GET", "/rest/db/status?folder=" + FOLDER_ID)
            if status.get("state") != "idle" or status.get("needTotalItems", 0) != 0:
                return False
            if status.get("globalFiles") != status.get("localFiles"):
                return False
            peer = self.peer_of(name).device_id
            completion = self.instances[name].rest(
                "GET", "/rest/db/completion?folder=%s&device=%s" % (FOLDER_ID, peer))
            if completion.get("completion") != 100:
                return False
        return True

    def wait_in_sync(self, what="the folders to be in sync"):
        _wait(what, self.in_sync)

    def pause(self, name):
        """Pauses `name`'s link to the other device (the machines apart)."""
        self.instances[name].rest("POST", "/rest/system/pause?device=" +
                                  self.peer_of(name).device_id)

    def resume(self, name):
        self.instances[name].rest("POST", "/rest/system/resume?device=" +
                                  self.peer_of(name).device_id)

    @contextlib.contextmanager
    def apart(self):
        """The two machines apart while the block runs: both links paused
        (and seen down) before it, and once it is done each side rescanned,
        both resumed, connected and in sync again; a file changed on both
        sides meanwhile then has its conflict copy in both folders."""
        for name in ("a", "b"):
            self.pause(name)
        _wait("the two instances to part",
              lambda: not self.connected("a") and not self.connected("b"))
        yield self
        for name in ("a", "b"):
            self.rescan(name)
        for name in ("a", "b"):
            self.resume(name)
        self.wait_connected()
        self.wait_in_sync("the folders to be in sync again")

    def rescan(self, name):
        self.instances[name].rest("POST", "/rest/db/scan?folder=" + FOLDER_ID)

    def sent_names(self, name):
        """Every file name `name` has scanned into its index since it started,
        its own hidden files included: what it offered the other device."""
        events = self.instances[name].rest(
            "GET", "/rest/events?since=0&events=LocalIndexUpdated&timeout=0") or []
        names = set()
        for e in events:
            names.update(e.get("data", {}).get("filenames") or [])
        return names

    def log_tail(self, name, lines=40):
        try:
            with open(self.instances[name].log_path, "rb") as f:
                return b"".join(f.readlines()[-lines:]).decode(errors="replace")
        except OSError:
            return ""


def available():
    return shutil.which("syncthing") is not None
