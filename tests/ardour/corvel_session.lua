-- Drives CorvelV2 in an Ardour 7 session without a display, for the integration test: one session,
-- one track that plays the test noise through the plug-in, one export.
-- Arguments: the session folder, the export folder, the id of the export preset, the export's
-- name, then the steps: "NAME=VALUE" sets a parameter (plain value) as automation does, "settle"
-- waits for the change to reach the plug-in and prints the latency Ardour reports, and
-- "no-plugin" (first step only) leaves the plug-in out.
-- Prints tab-separated result lines (PARAM, LATENCY, EXPORT) on standard output, each flushed at
-- once: Ardour 7.3 may crash while it closes a session after an export, after the results are out.
local session_dir, export_dir, export_preset, export_name = arg[1], arg[2], arg[3], arg[4]
local kFrames = 96000 -- two seconds at 48 kHz

local function emit (...)
  print (table.concat ({...}, "\t"))
  io.stdout:flush ()
end

assert (create_session (session_dir, "corvel", 48000), "no session")
local track = Session:new_audio_track (2, 2, nil, 1, "Noise", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local player = ARDOUR.LuaAPI.new_luaproc (Session, "Corvel Test Player")
assert (not player:isnil (), "no file player")
assert (track:add_processor_by_index (player, 0, nil, true) == 0, "file player not inserted")

local proc, insert, index_of = nil, nil, {}
if arg[5] ~= "no-plugin" then
  proc = ARDOUR.LuaAPI.new_plugin (Session, "CorvelV2", ARDOUR.PluginType.VST3, "")
  assert (not proc:isnil (), "CorvelV2 not found")
  assert (track:add_processor_by_index (proc, 1, nil, true) == 0, "CorvelV2 not inserted")
  insert = proc:to_insert ()
  local plug = insert:plugin (0)
  for i = 0, plug:parameter_count () - 1 do
    local label = plug:parameter_label (i)
    index_of[label] = i
    emit ("PARAM", i, label)
  end
end

-- Ardour hands parameter changes to the plug-in in its next process cycle and lends it no run
-- loop: a changed latency reaches Ardour with its next main-thread call into the plug-in. Saving
-- the session is one: Ardour first syncs the plug-in's controller.
local settled = 0
local function settle ()
  ARDOUR.LuaAPI.usleep (250000)
  Session:save_state ("", false, false, false)
  ARDOUR.LuaAPI.usleep (50000)
  settled = settled + 1
  emit ("LATENCY", settled, insert:signal_latency ())
end

for i = 5, #arg do
  local step = arg[i]
  if step == "settle" then
    settle ()
  elseif step ~= "no-plugin" then
    local name, value = step:match ("^(.-)=(.*)$")
    assert (name and index_of[name], "no parameter in step " .. step)
    assert (ARDOUR.LuaAPI.set_processor_param (proc, index_of[name], tonumber (value)), "cannot set " .. step)
  end
end

local e = Session:simple_export ()
assert (e:set_preset (export_preset), "no export preset")
e:set_folder (export_dir)
e:set_name (export_name)
e:set_range (0, kFrames)
assert (e:run_export (), "export failed")
emit ("EXPORT", export_name)
close_session ()
