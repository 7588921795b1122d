'use strict'
// Runs the module as Companion runs a connection: the manifest's entrypoint
// in a child process with an IPC channel and the variables runEntrypoint
// reads. It answers the registration, sends init, and keeps what the module
// reports: status, log, definitions, variable values and feedback values,
// each with the time it arrived.

const fs = require('node:fs')
const path = require('node:path')
const { fork } = require('node:child_process')
const { EventEmitter } = require('node:events')
const { reaped } = require('./reaper')

const kModuleFolder = path.join(__dirname, '..', '..')
const kManifest = path.join(kModuleFolder, 'companion', 'manifest.json')
const kVerification = 'host-check-7f3a'

class CompanionHost extends EventEmitter {
	constructor() {
		super()
		this.status = null // {status, message}
		this.statuses = []
		this.logs = [] // {level, message}
		this.output = '' // the process's stdout and stderr
		this.actions = new Map()
		this.feedbackDefinitions = new Map()
		this.presets = []
		this.variables = new Map()
		this.feedbacks = new Map() // instance id -> {value, at}
		this._pending = new Map()
		this._nextCallback = 1
		this.setMaxListeners(50)
	}

	static async start({ config, secrets = {}, label = 'kinewipe' }) {
		const host = new CompanionHost()
		await host._start(config, secrets, label)
		return host
	}

	async _start(config, secrets, label) {
		const manifest = JSON.parse(fs.readFileSync(kManifest, 'utf8'))
		const entrypoint = path.resolve(path.dirname(kManifest), manifest.runtime.entrypoint)
		const registered = new Promise((resolve) => this.once('registered', resolve))
		this.child = fork(entrypoint, [], {
			cwd: kModuleFolder,
			env: { ...process.env, MODULE_MANIFEST: kManifest, CONNECTION_ID: 'kinewipe-test', VERIFICATION_TOKEN: kVerification },
			stdio: ['ignore', 'pipe', 'pipe', 'ipc'],
		})
		this.exited = reaped(this.child).exited
		for (const stream of [this.child.stdout, this.child.stderr])
			stream.on('data', (chunk) => {
				this.output += chunk.toString()
			})
		this.child.on('message', (message) => this._received(message))
		await registered
		await this.call('init', { label, isFirstInit: false, config, secrets, lastUpgradeIndex: -1 })
	}

	_respond(callbackId, success, payload) {
		if (callbackId) this.child.send({ direction: 'response', callbackId, success, payload: JSON.stringify(payload) })
	}

	_received(message) {
		if (message.direction === 'response') {
			const pending = this._pending.get(message.callbackId)
			this._pending.delete(message.callbackId)
			const payload = message.payload ? JSON.parse(message.payload) : undefined
			if (pending) message.success ? pending.resolve(payload) : pending.reject(new Error(JSON.stringify(payload)))
			return
		}
		const payload = message.payload ? JSON.parse(message.payload) : {}
		const at = performance.now()
		switch (message.name) {
			case 'register':
				this._respond(message.callbackId, payload.verificationToken === kVerification, {})
				this.emit('registered')
				break
			case 'set-status':
				this.status = { status: payload.status, message: payload.message }
				this.statuses.push(this.status)
				break
			case 'log-message':
				this.logs.push({ level: payload.level, message: payload.message })
				break
			case 'setActionDefinitions':
				this.actions = new Map(payload.actions.map((a) => [a.id, a]))
				break
			case 'setFeedbackDefinitions':
				this.feedbackDefinitions = new Map(payload.feedbacks.map((f) => [f.id, f]))
				break
			case 'setPresetDefinitions':
				this.presets = payload.presets
				break
			case 'setVariableDefinitions':
			case 'setVariableValues':
				for (const { id, value } of payload.newValues) this.variables.set(id, value)
				break
			case 'updateFeedbackValues':
				for (const { id, value } of payload.values) this.feedbacks.set(id, { value, at })
				break
			case 'parseVariablesInString':
				this._respond(message.callbackId, true, {
					text: payload.text.replace(/\$\(([^:)]+):([^)]+)\)/g, (_, _label, id) => String(this.variables.get(id) ?? '')),
					variableIds: [],
				})
				break
			default:
				if (message.callbackId) this._respond(message.callbackId, false, { message: `not in this host: ${message.name}` })
		}
		this.emit('changed')
	}

	call(name, payload, timeoutMs = 5000) {
		const callbackId = this._nextCallback++
		return new Promise((resolve, reject) => {
			const timer = setTimeout(() => {
				this._pending.delete(callbackId)
				reject(new Error(`${name}: no answer from the module in ${timeoutMs} ms`))
			}, timeoutMs)
			this._pending.set(callbackId, {
				resolve: (value) => (clearTimeout(timer), resolve(value)),
				reject: (error) => (clearTimeout(timer), reject(error)),
			})
			this.child.send({ direction: 'call', name, payload: JSON.stringify(payload), callbackId })
		})
	}

	// As a button press does; resolves once the action's callback has finished.
	press(actionId, options = {}) {
		return this.call('executeAction', {
			action: { id: `press-${this._nextCallback}`, controlId: 'bank:1', actionId, options },
			surfaceId: undefined,
		})
	}

	// Places a feedback on a button, as a page that shows it does.
	async watch(id, feedbackId, options = {}) {
		await this.call('updateFeedbacks', {
			feedbacks: {
				[id]: { id, controlId: `bank:${id}`, feedbackId, options, isInverted: false, disabled: false, upgradeIndex: null },
			},
		})
		await this.until(() => this.feedbacks.has(id), `the first value of feedback ${id}`)
	}

	feedback(id) {
		return this.feedbacks.get(id)?.value
	}

	// Resolves with performance.now() once `test()` holds; checked on every message from the module.
	until(test, what, timeoutMs = 5000) {
		if (test()) return Promise.resolve(performance.now())
		return new Promise((resolve, reject) => {
			const check = () => {
				if (!test()) return
				done()
				resolve(performance.now())
			}
			const timer = setTimeout(() => {
				done()
				reject(new Error(`waited ${timeoutMs} ms for ${what}; status ${JSON.stringify(this.status)}`))
			}, timeoutMs)
			const done = () => {
				clearTimeout(timer)
				this.off('changed', check)
			}
			this.on('changed', check)
		})
	}

	async stop() {
		if (this.child.exitCode === null && this.child.connected) {
			await this.call('destroy', {}).catch(() => {})
			this.child.disconnect()
		}
		const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000)
		await this.exited
		clearTimeout(timer)
	}
}

// A host whose connection is configured for the program on `port` and has connected.
async function connected_host(port, token = '') {
	const host = await CompanionHost.start({ config: { host: '127.0.0.1', port }, secrets: { token } })
	await host.until(() => host.status?.status === 'ok' && host.variables.get('port_state') === 'open', 'the connection')
	return host
}

module.exports = { CompanionHost, connected_host, kModuleFolder, kManifest }
