'use strict'
// For one suite: kinewipe on the virtual unit and a host connected to it,
// started before its tests and stopped after them.

const { before, after } = require('node:test')
const { Rig } = require('./rig')
const { connected_host } = require('./companion_host')

// Its `rig` and `host` are there once the suite's tests run.
function program_suite(options) {
	const suite = { rig: null, host: null }
	before(async () => {
		suite.rig = await Rig.start(options)
		suite.host = await connected_host(suite.rig.port)
	})
	after(async () => {
		await suite.host?.stop()
		await suite.rig?.stop()
	})
	return suite
}

module.exports = { program_suite }
