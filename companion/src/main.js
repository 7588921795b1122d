'use strict'
// Kinewipe in Bitfocus Companion: buttons that drive the panel through its
// HTTP API, fed by the state it pushes on /api/events (no polling).

const { InstanceBase, InstanceStatus, runEntrypoint } = require('@companion-module/base')
const { Program, is_kinewipe_state } = require('./program')
const { Shown, variable_definitions } = require('./shown')
const { action_definitions } = require('./actions')
const { feedback_definitions } = require('./feedbacks')
const { preset_definitions, motion_pictures } = require('./presets')

// Requests that arrive with later versions of the program; an older one answers 404.
const kLaterRoutes = [
	[/^\/api\/(go|back)$/, 'GO and back'],
	[/^\/api\/cue\//, 'cues'],
	[/^\/api\/rehearsal$/, 'rehearsal'],
]
const kCountdownMs = 100

class KinewipeInstance extends InstanceBase {
	constructor(internal) {
		super(internal)
		this.shown = new Shown()
		this.program = null
		this._pictures = motion_pictures()
		this._variables = {}
		this._countdown = null
		this._status = null
	}

	getConfigFields() {
		return [
			{
				type: 'static-text',
				id: 'about',
				width: 12,
				label: '',
				value: 'Start Kinewipe with --remote PORT (and a token where it listens beyond this machine).',
			},
			{ type: 'textinput', id: 'host', label: 'Host', width: 8, default: '127.0.0.1' },
			{ type: 'number', id: 'port', label: 'Port', width: 4, default: 8080, min: 1, max: 65535 },
			{ type: 'secret-text', id: 'token', label: 'Token (where Kinewipe asks for one)', width: 12, default: '' },
		]
	}

	async init(config, _isFirstInit, secrets) {
		this.setVariableDefinitions(variable_definitions())
		this._define()
		this._connect(config, secrets)
	}

	async configUpdated(config, secrets) {
		this._define() // the label in the presets' variables may be new
		this._connect(config, secrets)
	}

	async destroy() {
		this.program?.close()
		this.program = null
		clearInterval(this._countdown)
	}

	_define() {
		this.setActionDefinitions(action_definitions(this))
		this.setFeedbackDefinitions(feedback_definitions(this))
		this.setPresetDefinitions(preset_definitions(this.shown, this._pictures, this.label))
	}

	_setStatus(status, message) {
		const key = `${status} ${message ?? ''}`
		if (key === this._status) return
		this._status = key
		this.updateStatus(status, message)
		const calm = status === InstanceStatus.Ok || status === InstanceStatus.Connecting
		if (message) this.log(calm ? 'info' : 'warn', `Kinewipe: ${message}`)
	}

	_connect(config, secrets) {
		this.program?.close()
		this.program = null
		this._forget()
		const host = String(config?.host ?? '').trim()
		const port = Number(config?.port)
		if (!host || !Number.isInteger(port) || port < 1 || port > 65535) {
			this._setStatus(InstanceStatus.BadConfig, 'give the host and port Kinewipe listens on (--remote)')
			return
		}
		const program = new Program({ host, port, token: String(secrets?.token ?? '') })
		this.program = program
		this._setStatus(InstanceStatus.Connecting, `connecting to ${host}:${port}`)
		program.on('connected', () => this._readCatalogue(program))
		program.on('state', (state, fresh) => {
			if (fresh) this.log('info', `Kinewipe: connected to ${host}:${port}, Kinewipe ${state.version}`)
			this._take(state, fresh)
		})
		program.on('disconnected', () => {
			this._forget()
			this._setStatus(InstanceStatus.Disconnected, 'Kinewipe closed the connection; connecting again')
		})
		program.on('trouble', ({ level, message }) => {
			this._forget()
			this._setStatus(level === 'token' ? InstanceStatus.AuthenticationFailure : InstanceStatus.ConnectionFailure, message)
		})
		program.start()
	}

	// The motion names, where the program has a catalogue (once per connection).
	async _readCatalogue(program) {
		try {
			const answer = await program.request('GET', '/api/catalogue')
			if (program !== this.program) return
			// A program started again may be an older one, without a catalogue.
			const catalogue = answer.status === 200 && Array.isArray(answer.body?.motions) ? answer.body : null
			if (!catalogue && !this.shown.catalogue) return
			this.shown.catalogue = catalogue
			this._define()
			this._showVariables()
		} catch (error) {
			this.log('debug', `Kinewipe: no catalogue: ${error.message}`)
		}
	}

	_take(state, fresh) {
		if (!this.shown.apply(state, fresh)) return
		// Closed is a moment of standby, which opens the port again.
		if (state.port_state === 'open' || state.port_state === 'closed') this._setStatus(InstanceStatus.Ok, null)
		else {
			const cause = state.port_cause ? ` (${state.port_cause})` : ''
			this._setStatus(InstanceStatus.UnknownWarning, `the unit's port ${state.port} is ${state.port_state}${cause}`)
		}
		this.checkFeedbacks()
		this._showVariables()
		const counting = !!state.running_cue
		if (counting && !this._countdown) this._countdown = setInterval(() => this._showVariables(), kCountdownMs)
		if (!counting && this._countdown) {
			clearInterval(this._countdown)
			this._countdown = null
		}
	}

	_forget() {
		clearInterval(this._countdown)
		this._countdown = null
		if (!this.shown.state && Object.keys(this._variables).length) return
		this.shown.forget()
		this.checkFeedbacks()
		this._showVariables()
	}

	// Sends only the variables whose values changed.
	_showVariables() {
		const values = this.shown.variables()
		const changed = {}
		for (const [id, value] of Object.entries(values)) if (this._variables[id] !== value) changed[id] = value
		this._variables = values
		if (Object.keys(changed).length) this.setVariableValues(changed)
	}

	// One request from an action; what the program answers is shown or said.
	async send(path, body) {
		const program = this.program
		if (!program) {
			this.log('warn', `Kinewipe: not sent (${path}): no connection is configured`)
			return
		}
		let answer
		try {
			answer = await program.request('POST', path, body)
		} catch (error) {
			this.log('warn', `Kinewipe: ${path} not sent: ${error.message}`)
			return
		}
		const { status, body: reply, generation } = answer
		if (status >= 200 && status < 300) {
			// Only a reply with a revision can be placed among the pushed states.
			if (is_kinewipe_state(reply) && Number.isInteger(reply.rev) && generation === program.generation && program.connected)
				this._take(reply, false)
			return
		}
		const said = typeof reply?.error === 'string' ? reply.error : `HTTP ${status}`
		const later = kLaterRoutes.find(([pattern]) => pattern.test(path))
		// A program without the route answers its router's own words; one
		// with it names what it did not find (a cue number).
		if (status === 404 && later && said.startsWith('no such request'))
			this.log('warn', `Kinewipe: this Kinewipe has no ${later[1]} (POST ${path} answered 404); it is older than the module`)
		else if (status === 401)
			this._setStatus(InstanceStatus.AuthenticationFailure, program.token ? 'the token does not match' : 'a token is needed')
		else this.log('warn', `Kinewipe refused POST ${path} (${status}): ${said}`)
	}
}

runEntrypoint(KinewipeInstance, [])
