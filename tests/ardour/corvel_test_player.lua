ardour {
  ["type"] = "dsp",
  name = "Corvel Test Player",
  category = "Utility",
  license = "MIT",
  author = "CorvelV2 tests",
  description = "Plays a sound file from the session's transport position, for the integration test"
}

-- The test writes the file's path in place of the marker below.
local kFile = [[@NOISE_FILE@]]
local readables = nil

function dsp_ioconfig ()
  return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
  readables = ARDOUR.Readable.load (Session, kFile)
end

function dsp_run (ins, outs, n_samples)
  local position = Session:transport_sample ()
  for c = 1, #outs do
    ARDOUR.DSP.memset (outs[c], 0, n_samples)
    if Session:transport_rolling () and readables:size () > 0 then
      readables:at ((c - 1) % readables:size ()):read (outs[c], position, n_samples, 0)
    end
  end
end
