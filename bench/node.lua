-- For wrk: asks for one node again and again, and ends with the microseconds per request.
wrk.body = '{"host":"repo.cloud.test","token":"benchmark-token"}'

function done(summary)
  local errors = summary.errors
  if summary.requests == 0 or errors.connect + errors.read + errors.write + errors.status + errors.timeout > 0 then
    io.stderr:write("Not every answer was a success.\n")
    os.exit(1)
  end
  print(summary.duration / summary.requests)
end
